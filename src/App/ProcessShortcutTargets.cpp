/*
 * Forwards each shortcut action to the matching member of the Program, which is looked up through
 * the launch steps on every call and never kept. This object can therefore be made before the
 * Program exists, as long as no method is called until connectParts has built it.
 */
#include "App/ProcessShortcutTargets.h"

#include "Model/PinStore.h"
#include "Panel/PanelController.h"
#include "Switcher/WindowChain.h"
#include "Switcher/WindowSwitcher.h"

namespace norvale {

std::vector<Pin> ProcessShortcutTargets::pins() { return steps.program().pins.pins(); }

void ProcessShortcutTargets::openPin(const Pin& pin) { steps.program().panel.model->open(pin); }

void ProcessShortcutTargets::panelPressed() { steps.program().panel.hotkeyPressed(); }
void ProcessShortcutTargets::panelBack() { steps.program().panel.goBack(); }
void ProcessShortcutTargets::panelForward() { steps.program().panel.goForward(); }
void ProcessShortcutTargets::hidePanel() { steps.program().panel.hide(); }

bool ProcessShortcutTargets::switcherIsOpen() { return steps.program().switcher.isOpen(); }
void ProcessShortcutTargets::endSwitcher() { steps.program().switcher.end(); }
void ProcessShortcutTargets::switcherPressed(bool back) { steps.program().switcher.hotkeyPressed(back); }

void ProcessShortcutTargets::cancelChainHoldWork() {
    // The reference makes both steps act on the chain's own timer: the work is cancelled first,
    // then a fresh Timer replaces the old one.
    Timer& pending = steps.program().chain.holdWork;
    pending.cancel();
    pending = Timer();
}

// Reduces the held key to its code, which the dispatch compares with a shortcut's key; with
// nothing held the result is empty and equals no code.
std::optional<std::uint16_t> ProcessShortcutTargets::chainHeldKey() {
    const auto& held = steps.program().chain.held();
    if (!held) return std::nullopt;
    return held->code;
}

void ProcessShortcutTargets::chainPress(int step, std::uint16_t key) { steps.program().chain.press(step, key); }
void ProcessShortcutTargets::chainStopRepeat() { steps.program().chain.stopRepeat(); }

}  // namespace norvale
