#include "Panel/PanelController.h"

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

PanelController& PanelController::shared() {
    static PanelController controller(Parts{.model = PanelModel::make(PanelModel::Stores::shared()),
                                            .hotkeys = HotkeyCenter::shared(),
                                            .history = BackHistory::shared(),
                                            .store = TabStore::shared(),
                                            .installed = InstalledApps::shared()});
    return controller;
}

PanelController::PanelController(Parts parts)
    : model(std::move(parts.model)),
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
        if (alive.lock()) hide();
    };
    return panel.get();
}

void PanelController::show() {
    PanelWindow* window = currentPanel();
    if (!window) return;
    hiding = false;
    // The panel's view fits the height to what the model shows once it has laid it out; until then the
    // panel keeps the height it has.
    const double height = window->frame().size.height;
    if (model->cycling()) {
        // A hold that started cycling before the delayed show: the list is already there, so no entrance.
        position(*window, height);
        window->setAlpha(1);
    } else {
        model->reset();
        const auto& readAt = installed.readAt();
        if (!readAt || MainLoop::current().now() - *readAt >= kAppsMaxAge) installed.refresh();
        position(*window, height);
        enter(*window);
    }
    window->makeKeyAndOrderFront();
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
    window.enter(kEntrance);
}

void PanelController::hide() {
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
    if (panel->isVisible() && animated && !platform::screens().reduceMotion()) {
        panel->animateFrame(frame, kResize, [] {});
        return;
    }
    std::weak_ptr<int> alive = lifetime;
    MainLoop::current().post([this, alive, frame] {
        if (alive.lock() && panel) panel->setFrame(frame);
    });
}

}  // namespace norvale
