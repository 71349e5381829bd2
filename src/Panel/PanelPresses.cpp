/*
 * Turns shortcut presses and modifier releases into calls on `effects`, with `count` as the state
 * that links them. A press counted within a hold steps the cycling list and returns; any other
 * goes on to `plainPress`. The watch started by the first held press leads to `modifierReleased`,
 * which ends the count and acts on the selection.
 */
#include "Panel/PanelPresses.h"

#include "Panel/PanelPressRules.h"

#include <utility>

namespace norvale {

void PanelPresses::hotkeyPressed() {
    const std::uint64_t watched = PanelPressRules::watched(effects.bindingModifiers());
    const std::uint64_t held = effects.modifiersHeld();
    switch (PanelPressRules::hold(watched, held, count)) {
    case PanelPressRules::Hold::count:
        // The first held press set the count to 1, so this is true once per hold. Starting the
        // list leaves nothing selected, so it must come before the step.
        if (++count == 2) effects.startCycling();
        effects.stepSelection(PanelPressRules::step(held));
        return;
    case PanelPressRules::Hold::start:
        count = 1;
        watchModifiers(watched);
        break;
    case PanelPressRules::Hold::none: break;
    }
    plainPress();
}

void PanelPresses::plainPress() {
    const double now = MainLoop::current().now();
    const std::optional<double> since = lastPress ? std::optional(now - *lastPress) : std::nullopt;
    switch (PanelPressRules::plain(effects.burstRunning(), since, effects.panelShown())) {
    case PanelPressRules::Plain::goBack: goBack(); break;
    case PanelPressRules::Plain::hide: effects.hide(); break;
    case PanelPressRules::Plain::showLater:
        // Once it has run, the timer is no longer pending.
        pendingShow = MainLoop::current().after(PanelPressRules::kShowDelay, [this] { effects.show(); });
        break;
    }
    // Stored after the gap was measured, and for every outcome: of presses at 0, 0.2 and 0.4 s,
    // the second and the third each go back.
    lastPress = now;
}

void PanelPresses::watchModifiers(std::uint64_t flags) {
    // The watch may report a release more than once; only the first finds a count to end.
    modifierWatch.start(
        flags, [this] { return effects.modifiersHeld(); },
        [this] {
            if (count > 0) modifierReleased();
        });
}

void PanelPresses::modifierReleased() {
    // Zeroed before any effect runs, so a repeated report finds no count to end.
    const std::int64_t presses = std::exchange(count, 0);
    modifierWatch.stop();
    // Returning before the cancel lets a quick single press, released within the delay, still show
    // the panel.
    if (presses < 2) return;
    pendingShow.cancel();
    switch (PanelPressRules::release(presses, effects.selection())) {
    case PanelPressRules::Release::nothing: break;
    case PanelPressRules::Release::goBack: goBack(); break;
    case PanelPressRules::Release::confirm: effects.confirm(); break;
    }
}

void PanelPresses::stepHistory(int delta) {
    // Cancelled first, or a show still waiting would bring the panel up after the step.
    pendingShow.cancel();
    effects.hide();
    effects.stepHistory(delta);
}

void PanelPresses::endHold() {
    count = 0;
    modifierWatch.stop();
}

}  // namespace norvale
