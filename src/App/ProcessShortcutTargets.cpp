#include "App/ProcessShortcutTargets.h"

#include "App/Waiting.h"
#include "Model/PinStore.h"
#include "Panel/PanelController.h"

namespace norvale {

std::vector<Pin> ProcessShortcutTargets::pins() { return PinStore::shared().pins(); }

void ProcessShortcutTargets::openPin(const Pin& pin) { PanelController::shared().model->open(pin); }

void ProcessShortcutTargets::panelPressed() { PanelController::shared().hotkeyPressed(); }
void ProcessShortcutTargets::panelBack() { PanelController::shared().goBack(); }
void ProcessShortcutTargets::panelForward() { PanelController::shared().goForward(); }
void ProcessShortcutTargets::hidePanel() { PanelController::shared().hide(); }

// The window switcher's controller is still being built: it is never open yet.
bool ProcessShortcutTargets::switcherIsOpen() { return false; }
void ProcessShortcutTargets::endSwitcher() { waitingFor("The window switcher"); }
void ProcessShortcutTargets::switcherPressed(bool back) {
    waitingFor(back ? "The window switcher (backwards)" : "The window switcher");
}

// The window chain's stepping, its repeat and its indicator are still being built.
void ProcessShortcutTargets::cancelChainHoldWork() {}
std::optional<std::uint16_t> ProcessShortcutTargets::chainHeldKey() { return std::nullopt; }
void ProcessShortcutTargets::chainPress(int step, std::uint16_t) {
    waitingFor(step < 0 ? "The window chain (previous window)" : "The window chain (next window)");
}
void ProcessShortcutTargets::chainStopRepeat() { waitingFor("The window chain's repeat"); }

}  // namespace norvale
