#include "App/ProcessShortcutTargets.h"

#include "Model/PinStore.h"
#include "Panel/PanelController.h"
#include "Switcher/WindowChain.h"
#include "Switcher/WindowSwitcher.h"

namespace norvale {

std::vector<Pin> ProcessShortcutTargets::pins() { return PinStore::shared().pins(); }

void ProcessShortcutTargets::openPin(const Pin& pin) { PanelController::shared().model->open(pin); }

void ProcessShortcutTargets::panelPressed() { PanelController::shared().hotkeyPressed(); }
void ProcessShortcutTargets::panelBack() { PanelController::shared().goBack(); }
void ProcessShortcutTargets::panelForward() { PanelController::shared().goForward(); }
void ProcessShortcutTargets::hidePanel() { PanelController::shared().hide(); }

bool ProcessShortcutTargets::switcherIsOpen() { return WindowSwitcher::shared().isOpen(); }
void ProcessShortcutTargets::endSwitcher() { WindowSwitcher::shared().end(); }
void ProcessShortcutTargets::switcherPressed(bool back) { WindowSwitcher::shared().hotkeyPressed(back); }

void ProcessShortcutTargets::cancelChainHoldWork() {
    Timer& pending = WindowChain::shared().holdWork;
    pending.cancel();
    pending = Timer();
}

std::optional<std::uint16_t> ProcessShortcutTargets::chainHeldKey() {
    const auto& held = WindowChain::shared().held();
    if (!held) return std::nullopt;
    return held->code;
}

void ProcessShortcutTargets::chainPress(int step, std::uint16_t key) { WindowChain::shared().press(step, key); }
void ProcessShortcutTargets::chainStopRepeat() { WindowChain::shared().stopRepeat(); }

}  // namespace norvale
