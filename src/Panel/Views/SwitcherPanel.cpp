/*
 * Joins the toolkit's panel to the PanelWindow interface the controller talks to, translating
 * events, coordinates and animations between them. Both bases have onResignKey and onContextClick;
 * the constructor fills the toolkit's pair with handlers that forward to the interface's pair.
 * Losing the keyboard to the panel's own menu is held back in keyWithMenu and reported by
 * resignKey only when the keyboard moves on from there. Points cross the interface with y counted
 * up from the bottom, while the toolkit counts down from the top.
 */
#include "Panel/Views/SwitcherPanel.h"

#include "Panel/MenuPanel.h"
#include "Panel/Views/RowMenu.h"
#include "Panel/Views/ScrollViewLookup.h"
#include "Platform/Qt/QtAnimation.h"
#include "Platform/Qt/QtMenu.h"
#include "ViewKit/GlassView.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QWindow>
#include <QVBoxLayout>

namespace norvale {

namespace {
constexpr Rect kSearchPanelRect{{0, 0}, {750, 164}};
}

SwitcherPanel::SwitcherPanel(const Rect& contentRect)
    : QtPanel(contentRect, QtPanel::Options{.level = 3, .hasShadow = true, .movableByWindowBackground = true}) {
    // The toolkit's context menu takes the keyboard as a window of its own, owned by the panel. The panel
    // counts as key while its menu has the keyboard, and loses it when the keyboard goes on from the menu
    // to another window, or to another app.
    QtPanel::onResignKey = [this] {
        if (menuHasKeyboard()) {
            keyWithMenu = true;
            return;
        }
        resignKey();
    };
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focused) {
        // A null focus window is passed over here; leaving the program is caught by the
        // application state handler below.
        if (keyWithMenu && focused && focused != windowHandle() && !menuHasKeyboard()) resignKey();
    });
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (keyWithMenu && state != Qt::ApplicationActive) resignKey();
    });
    QtPanel::onContextClick = [this](QPoint point) {
        // With a height of 164, a click 20 below the top is passed on as 144. listY and popUpMenu
        // turn it back the same way. With no handler set the answer is false.
        return PanelWindow::onContextClick && PanelWindow::onContextClick(Point{double(point.x()), height() - double(point.y())});
    };
}

void SwitcherPanel::addChildWindow(MenuPanel& child) {
    // A child that is not a QtPanel has no toolkit window to attach, so it is left alone.
    if (auto* panel = dynamic_cast<QtPanel*>(&child)) {
        QtPanel::addChildWindow(panel);
        panel->orderFront();
    }
}

void SwitcherPanel::removeChildWindow(MenuPanel& child) {
    if (auto* panel = dynamic_cast<QtPanel*>(&child)) QtPanel::removeChildWindow(panel);
}

std::optional<double> SwitcherPanel::listY(Point location) const {
    return ScrollViewLookup::listY(contentView(), QPoint(int(location.x), int(height() - location.y)));
}

void SwitcherPanel::popUpMenu(const std::vector<PanelModel::Action>& lines, Point location) {
    QtMenu::popUp(RowMenu::menu(lines), QPoint(int(location.x), int(height() - location.y)), this);
    keyWithMenu = false;
}

bool SwitcherPanel::menuHasKeyboard() const {
    auto* menu = qobject_cast<QMenu*>(QApplication::activeWindow());
    // The walk goes up through all the owners, so a menu nested under another menu of this panel
    // counts too. If the active window is no menu, or there is none, the loop does not start.
    for (QWidget* owner = menu ? menu->parentWidget() : nullptr; owner; owner = owner->parentWidget())
        if (owner == this) return true;
    return false;
}

void SwitcherPanel::resignKey() {
    // Cleared before the handler runs, so focus changes the handler causes do not report the loss
    // a second time.
    keyWithMenu = false;
    if (PanelWindow::onResignKey) PanelWindow::onResignKey();
}

std::unique_ptr<PanelWindow> SwitcherPanel::makeSearchPanel() {
    auto panel = std::make_unique<SwitcherPanel>(kSearchPanelRect);
    panel->glass = new GlassView(kCornerRadius);
    panel->setContentView(panel->glass);
    return panel;
}

std::unique_ptr<PanelWindow> SwitcherPanel::makeSearchPanel(SwitcherView::Parts parts) {
    auto panel = std::make_unique<SwitcherPanel>(kSearchPanelRect);
    panel->glass = new GlassView(kCornerRadius);
    auto* stack = new QVBoxLayout(panel->glass);
    stack->setContentsMargins(0, 0, 0, 0);
    panel->view = new SwitcherView(std::move(parts), panel->glass);
    stack->addWidget(panel->view);
    panel->setContentView(panel->glass);
    return panel;
}

void SwitcherPanel::enter(double seconds, double fromScale) {
    setAlpha(0);
    QtAnimation::alpha(this, 1, seconds, TimingCurve::easeOut);
    // Only the factory functions set the glass; a panel constructed directly just fades in.
    if (!glass) return;
    GlassView* grown = glass;
    // The starting scale is set at once, so the glass is not seen at full size before the
    // animation's first step.
    grown->setScale(fromScale);
    QtAnimation::value(grown, fromScale, 1, seconds, TimingCurve::easeOut, [grown](double scale) { grown->setScale(scale); });
}

void SwitcherPanel::fadeOut(double seconds, Completion done) {
    QtAnimation::alpha(this, 0, seconds, TimingCurve::easeIn, std::move(done));
}

void SwitcherPanel::animateFrame(const Rect& frame, double seconds, Completion done) {
    QtAnimation::frame(this, frame, seconds, TimingCurve::easeOut, std::move(done));
}

}  // namespace norvale
