/*
 * Puts the switcher on screen: orders from the controller become operations on Qt panels, and Qt
 * input becomes calls on the controller. The windows are InputPanels, whose filter reads scrolls
 * and, for the switcher panel, pointer moves, while clicks are left to the views inside. The
 * switcher panel is built once in the constructor, the backdrops anew at each showing, and the
 * zoom panel on first use. They refer to one WindowSwitcher by reference, so it must outlive them.
 */
#include "Switcher/Views/SwitcherPanels.h"

#include "Platform/Events.h"
#include "Platform/Qt/QtAnimation.h"
#include "Platform/Qt/QtCoordinates.h"
#include "Platform/Qt/QtMenu.h"
#include "Platform/Qt/QtPanel.h"
#include "Switcher/Views/SwitcherZoomView.h"
#include "Switcher/Views/WindowSwitcherView.h"
#include "Switcher/WindowSwitcher.h"
#include "ViewKit/GlassView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>

namespace norvale {

namespace {

constexpr double kBackdropAlpha = 0.02;

// A scroll as the switcher reads one: trackpads give points, wheels notches of 120 eighths of a degree.
Event scrollEvent(const QWheelEvent& wheel) {
    // An event with no pixel distance on either axis is read as a wheel: an angle of 120 gives 1
    // notch, and a fine wheel's 30 gives 0.25.
    const bool precise = !wheel.pixelDelta().isNull();
    const QPointF delta = precise ? QPointF(wheel.pixelDelta()) : QPointF(wheel.angleDelta()) / 120.0;
    Event event{.type = EventType::scrollWheel,
                .scrollingDeltaX = delta.x(),
                .scrollingDeltaY = delta.y(),
                .hasPreciseScrollingDeltas = precise};
    // The phases exclude each other, so at most one of these lines applies. Momentum goes into its
    // own field, and the other phases leave both fields at their defaults.
    if (wheel.phase() == Qt::ScrollBegin) event.phase = EventPhase::began;
    if (wheel.phase() == Qt::ScrollUpdate) event.phase = EventPhase::changed;
    if (wheel.phase() == Qt::ScrollMomentum) event.momentumPhase = EventPhase::changed;
    return event;
}

// The panel's window sees every pointer move and scroll before any view in it, wherever the pointer is.
class InputPanel final : public QtPanel {
public:
    InputPanel(const Rect& contentRect, Options options, WindowSwitcher& switcher, bool tracksPointer)
        : QtPanel(contentRect, options), switcher(switcher), tracksPointer(tracksPointer) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only events addressed to the native window count, so a move passed on to a view inside
        // is not reported a second time.
        if (watched == windowHandle()) {
            if (event->type() == QEvent::Wheel) {
                switcher.scrolled(scrollEvent(static_cast<const QWheelEvent&>(*event)));
                // The scroll ends here, and no view in the panel scrolls by itself. A pointer move
                // is only observed and still goes on to the views below.
                return true;
            }
            if (tracksPointer && event->type() == QEvent::MouseMove) {
                const QPointF at = static_cast<const QMouseEvent&>(*event).position();
                switcher.pointerMoved({at.x(), at.y()});
            }
        }
        return QtPanel::eventFilter(watched, event);
    }

private:
    WindowSwitcher& switcher;
    bool tracksPointer;
};

// The nearly clear ground of a backdrop: it catches clicks outside the switcher panel.
class BackdropGround final : public QWidget {
public:
    explicit BackdropGround(WindowSwitcher& switcher) : switcher(switcher) {}

protected:
    void paintEvent(QPaintEvent*) override {
        // 255 × 0.02 is 5.1, cut to an alpha of 5 out of 255.
        QPainter(this).fillRect(rect(), QColor(0, 0, 0, static_cast<int>(255 * kBackdropAlpha)));
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) switcher.backdropClicked();
    }

private:
    WindowSwitcher& switcher;
};

// A menu line as the Qt menu takes it: the modifier caps become the key equivalent's modifiers.
MenuItem menuItem(const PanelModel::Action& action) {
    MenuItem item{.title = action.title, .action = action.run, .enabled = action.enabled, .image = action.icon};
    // The keys ⌘, ⇧ and W give two modifiers and the key equivalent W. Were there two plain keys,
    // the last would win.
    for (const std::string& key : action.keys) {
        if (key == "⌘") item.modifiers |= modifier::command;
        else if (key == "⌥") item.modifiers |= modifier::option;
        else if (key == "⌃") item.modifiers |= modifier::control;
        else if (key == "⇧") item.modifiers |= modifier::shift;
        else item.keyEquivalent = key;
    }
    // Submenus are built by this same function, so they may nest to any depth.
    if (action.children)
        for (const PanelModel::Action& child : *action.children) item.submenu.push_back(menuItem(child));
    return item;
}

}  // namespace

SwitcherPanels::SwitcherPanels(WindowSwitcher& switcher, SwitcherLook look) : switcher(switcher), look(std::move(look)) {
    // Of all the panels only this one tracks the pointer; the others pass false and report scrolls
    // alone.
    switcherPanel = std::make_unique<InputPanel>(kFirstPanel, QtPanel::Options{.level = 3, .hasShadow = true}, switcher, true);
    auto* glass = new GlassView(WindowSwitcherView::kCornerRadius);
    // The member is named with this-> because the parameter of the same name has already been
    // moved from.
    auto* view = new WindowSwitcherView(switcher.model, switcher.pictures, this->look,
                                        [&switcher](int index) { switcher.choose(index); }, glass);
    // The view fills the glass at every size the controller gives the panel.
    auto* fill = new QVBoxLayout(glass);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(view);
    switcherPanel->setContentView(glass);
    // These closures hold the controller itself, not the constructor's parameter, so they stay
    // valid once the constructor has returned.
    switcherPanel->onResignKey = [&switcher] { switcher.resignedKey(); };
    switcherPanel->onContextClick = [&switcher](QPoint at) { return switcher.contextClick({double(at.x()), double(at.y())}); };
}

// Defined here because the header only declares QtPanel, and the unique pointers need the complete
// type to delete it.
SwitcherPanels::~SwitcherPanels() = default;

std::unique_ptr<SwitcherWindows> SwitcherPanels::make(WindowSwitcher& switcher) {
    return std::make_unique<SwitcherPanels>(switcher, SwitcherLook::system());
}

void SwitcherPanels::setPanelFrame(const Rect& frame) { switcherPanel->setFrame(frame); }

void SwitcherPanels::enterPanel(double seconds) {
    // A fade has to start from clear, so the alpha drops to 0 before the animation to 1 begins.
    // With 0 seconds the panel is opaque at once.
    switcherPanel->setAlpha(seconds > 0 ? 0 : 1);
    if (seconds > 0) QtAnimation::alpha(switcherPanel.get(), 1, seconds, TimingCurve::easeOut);
}

void SwitcherPanels::makeKeyAndOrderFront() { switcherPanel->makeKeyAndOrderFront(); }

bool SwitcherPanels::isKey() const { return switcherPanel->isKeyWindow(); }

void SwitcherPanels::orderOutPanel() { switcherPanel->orderOut(); }

std::optional<double> SwitcherPanels::panelScale() const {
    // The simulated Mac's screen the panel stands on, whatever density Qt draws it at.
    const auto screen = QtCoordinates::screen(switcherPanel->frame(), QtCoordinates::screens(), std::nullopt);
    // A panel that lies on no known screen has no scale to report.
    if (!screen) return std::nullopt;
    return screen->backingScaleFactor;
}

void SwitcherPanels::popUpMenu(std::vector<PanelModel::Action> actions, Point at) {
    std::vector<MenuItem> items;
    for (const PanelModel::Action& action : actions) items.push_back(menuItem(action));
    // Fractions of the point are cut, so 12.8 becomes 12.
    QtMenu::popUp(items, QPoint(static_cast<int>(at.x), static_cast<int>(at.y)), switcherPanel->contentView());
}

void SwitcherPanels::showBackdrops(const std::vector<Rect>& screenFrames) {
    // Clearing first makes a second call replace the backdrops instead of adding to them.
    hideBackdrops();
    for (const Rect& frame : screenFrames) {
        // Backdrops have the same level, 3, as the switcher panel, so the one ordered front last
        // lies on top. That is why the panel is brought forward again after the loop.
        auto backdrop = std::make_unique<InputPanel>(frame, QtPanel::Options{.level = 3, .hasShadow = false, .clear = true},
                                                     switcher, false);
        backdrop->setContentView(new BackdropGround(switcher));
        backdrop->orderFront();
        backdrops.push_back(std::move(backdrop));
    }
    // The panel stays above the backdrops it was shown with.
    if (switcherPanel->isVisible()) switcherPanel->orderFront();
}

void SwitcherPanels::hideBackdrops() {
    for (auto& backdrop : backdrops) backdrop->orderOut();
    backdrops.clear();
}

void SwitcherPanels::showZoom(const Rect& display) {
    // Kept after the first zoom and only hidden by orderOutZoom, so zoom() gives null until then.
    // The click closure may capture this because the panel is owned here.
    if (!zoomPanel) {
        zoomPanel = std::make_unique<InputPanel>(display, QtPanel::Options{.level = 4, .hasShadow = false, .clear = true},
                                                 switcher, false);
        zoomPanel->setContentView(new SwitcherZoomView(switcher.model, switcher.pictures, look,
                                                       [this](bool onCard) { switcher.zoomClicked(onCard); }));
    }
    // Set at every call, since a later zoom may be on a different display from the one the panel
    // was made for.
    zoomPanel->setFrame(display);
    zoomPanel->orderFront();
}

void SwitcherPanels::orderOutZoom() {
    if (zoomPanel) zoomPanel->orderOut();
}

}  // namespace norvale
