#include "Panel/PanelController.h"

#include "Panel/PanelMetrics.h"
#include "Platform/Events.h"
#include "Platform/Platform.h"
#include "Runtime/MainLoop.h"
#include "Runtime/NotificationCenter.h"
#include "Runtime/Task.h"

#include <algorithm>

namespace norvale {

namespace {
constexpr std::uint64_t kModifiers = modifier::shift | modifier::control | modifier::option | modifier::command;
// How high the panel's top edge sits: 0.58 of the visible frame's height plus 237.5 points, at most 16
// points under its top.
constexpr double kTopShare = 0.58;
constexpr double kTopLift = 237.5;
constexpr double kTopMargin = 16;

Task<void> refreshTabs(TabStore& store) { co_await store.refreshIfOlder(1); }
}  // namespace

PanelController::PanelController(Parts parts)
    : model(std::move(parts.model)),
      makePanel(std::move(parts.makePanel)),
      makeMenu(std::move(parts.makeMenu)),
      modifiersHeld([] { return platform::events().currentModifierFlags() & kModifiers; }),
      hotkeys(parts.hotkeys),
      history(parts.history),
      store(parts.store),
      installed(parts.installed),
      presses(PanelPresses::Effects{
          .bindingModifiers =
              [this]() -> std::optional<std::uint64_t> {
                  const auto& bindings = hotkeys.bindings();
                  auto found = bindings.find(HotkeyCenter::Target::panel());
                  if (found == bindings.end()) return std::nullopt;
                  return found->second.modifiers;
              },
          .modifiersHeld = [this] { return modifiersHeld(); },
          .burstRunning = [this] { return history.burst().has_value(); },
          .panelShown = [this] { return isShown(); },
          .show = [this] { show(); },
          .hide = [this] { hide(); },
          .stepHistory = [this](int delta) { history.step(delta); },
          .startCycling =
              [this] {
                  model->reset();
                  model->setCycling(true);
              },
          .stepSelection = [this](std::int64_t delta) { model->step(delta); },
          .selection = [this] { return model->selection(); },
          .confirm = [this] { model->confirm(); },
      }) {
    std::weak_ptr<int> alive = lifetime;
    model->onDone = [this, alive] {
        if (alive.lock()) hide();
    };
    model->onActionsChanged = [this, alive](bool open) {
        if (alive.lock()) showMenu(open);
    };
}

std::optional<Rect> PanelController::placement(const std::vector<Screen>& screens, const std::optional<Screen>& main,
                                               Point pointer, double height) {
    auto under = std::ranges::find_if(screens, [&](const Screen& screen) { return screen.frame.contains(pointer); });
    std::optional<Screen> screen = under != screens.end() ? std::optional(*under) : main;
    if (!screen) return std::nullopt;
    const Rect& visible = screen->visibleFrame;
    const double top = std::min(visible.maxY() - kTopMargin, visible.minY() + kTopShare * visible.size.height + kTopLift);
    return Rect{{visible.midX() - kWidth / 2, top - height}, {kWidth, height}};
}

Rect PanelController::fitted(const Rect& frame, double height) {
    return Rect{{frame.minX(), frame.maxY() - height}, {frame.size.width, height}};
}

Rect PanelController::menuFrame(const Rect& panelFrame, double width, std::size_t lines) {
    return Rect{{panelFrame.maxX() - kMenuInset - width, panelFrame.minY() + kMenuLift},
                {width, PanelMetrics::menuHeight(lines)}};
}

PanelWindow* PanelController::currentPanel() {
    const Appearance look = platform::application().effectiveAppearance();
    if (panel && panelLook == look) return panel.get();
    if (panel) panel->orderOut();
    panel.reset();
    if (!makePanel) return nullptr;
    panel = makePanel(look);
    if (!panel) return nullptr;
    panelLook = look;
    std::weak_ptr<int> alive = lifetime;
    panel->onResignKey = [this, alive] {
        if (alive.lock()) windowDidResignKey();
    };
    panel->onContextClick = [this, alive](Point location) { return alive.lock() && contextClick(location); };
    return panel.get();
}

void PanelController::show() {
    PanelWindow* window = currentPanel();
    if (!window) return;
    hiding = false;
    if (model->cycling()) {
        // A hold that started cycling before the delayed show: the list is already there, so no entrance.
        position(*window, PanelMetrics::height(*model));
        window->setAlpha(1);
    } else {
        model->reset();
        const auto& readAt = installed.readAt();
        if (!readAt || MainLoop::current().now() - *readAt >= kAppsMaxAge) installed.refresh();
        position(*window, PanelMetrics::height(*model));
        enter(*window);
    }
    window->makeKeyAndOrderFront();
    installKeys();
    NotificationCenter::shared().post(kDidOpen);
    spawn(refreshTabs(store));
}

void PanelController::position(PanelWindow& window, double height) {
    auto& screens = platform::screens();
    if (auto frame = placement(screens.screens(), screens.mainScreen(), screens.pointerLocation(), height))
        window.setFrame(*frame);
}

void PanelController::enter(PanelWindow& window) {
    if (platform::screens().reduceMotion()) {
        window.setAlpha(1);
        return;
    }
    window.enter(kEntrance, kEntranceScale);
}

void PanelController::installKeys() {
    if (keyMonitor) return;
    std::weak_ptr<int> alive = lifetime;
    keyMonitor = platform::events().addLocalMonitor(
        eventMask(EventType::keyDown), [this, alive](const Event& event) -> std::optional<Event> {
            // Keys typed into the program's other windows (the settings, the switcher) pass untouched.
            if (!alive.lock() || !panel || !panel->isKeyWindow()) return event;
            if (model->handle(event)) return std::nullopt;
            return event;
        });
}

void PanelController::hide() {
    keyMonitor.cancel();
    model->setActionsOpen(false);
    presses.endHold();
    if (model->cycling()) model->setCycling(false);
    // A panel already hidden or already fading is left alone.
    if (!panel || !panel->isVisible() || hiding) return;
    hiding = true;
    if (platform::screens().reduceMotion()) {
        panel->orderOut();
        hiding = false;
        return;
    }
    PanelWindow* fading = panel.get();
    std::weak_ptr<int> alive = lifetime;
    fading->fadeOut(kFadeOut, [this, alive, fading] {
        if (!alive.lock() || panel.get() != fading) return;
        // A show during the fade keeps the panel on screen.
        if (hiding) {
            fading->orderOut();
            hiding = false;
        }
        fading->setAlpha(1);
    });
}

void PanelController::fit(double height, bool animated) {
    if (!panel || panel->frame().size.height == height) return;
    const Rect frame = fitted(panel->frame(), height);
    std::weak_ptr<int> alive = lifetime;
    if (panel->isVisible() && animated && !platform::screens().reduceMotion()) {
        panel->animateFrame(frame, kResize, [this, alive] {
            if (alive.lock()) placeMenu();
        });
        return;
    }
    MainLoop::current().post([this, alive, frame] {
        if (!alive.lock() || !panel) return;
        panel->setFrame(frame);
        placeMenu();
    });
}

void PanelController::showMenu(bool open) {
    if (!panel) return;
    if (!open) {
        // The same child panel serves the next opening.
        if (menu && menu->isVisible()) {
            panel->removeChildWindow(*menu);
            menu->orderOut();
        }
        return;
    }
    if (!menu && makeMenu) menu = makeMenu();
    if (!menu) return;
    // Placed while it is still hidden, so that it appears where it belongs, as high as its lines need.
    const Rect frame = menuPlace();
    // Reading the lines closes a menu whose row left the rows.
    if (!model->actionsOpen()) return;
    menu->setFrame(frame);
    const bool still = platform::screens().reduceMotion();
    menu->setAlpha(still ? 1 : 0);
    panel->addChildWindow(*menu);
    if (!still) menu->fadeIn(kMenuFadeIn);
}

void PanelController::placeMenu() {
    if (!panel || !menu || !menu->isVisible()) return;
    const Rect frame = menuPlace();
    // Reading the lines closes a menu whose row left the rows.
    if (menu->isVisible()) menu->setFrame(frame);
}

Rect PanelController::menuPlace() {
    std::vector<PanelModel::Action> lines;
    if (auto row = model->menuTarget()) lines = model->actions(*row);
    return menuFrame(panel->frame(), PanelMetrics::menuWidth(lines, menu->textWidths()), lines.size());
}

bool PanelController::contextClick(Point location) {
    if (!panel) return false;
    const std::optional<double> listY = panel->listY(location);
    if (!listY) return false;
    const std::optional<PanelModel::Item> row = model->item(*listY);
    if (!row) return false;
    const std::vector<PanelModel::Action> lines = model->actions(*row);
    if (lines.empty()) return false;
    // The clicked row is drawn as the menu's target while the menu is open; the selection stays.
    model->setMenuItem(row->id());
    panel->popUpMenu(lines, location);
    model->setMenuItem(std::nullopt);
    // The window toolkit gives an open menu the keyboard; the panel takes it back, as a panel whose
    // menu closed is still the key window, unless the chosen line hid it or the keyboard went elsewhere
    // meanwhile (which hid it too).
    if (isShown() && !panel->isKeyWindow()) panel->makeKeyAndOrderFront();
    return true;
}

}  // namespace norvale
