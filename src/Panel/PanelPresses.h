#pragma once

// The count of the panel shortcut's presses while its modifiers stay held, and what each press, each
// release of the modifiers and each step of the back history does (the rules are in PanelPressRules.h).
//
//   state     presses  watch     cycling list
//   Idle      0        stopped   off
//   Holding   1        running   off
//   Cycling   2+       running   on
//
// Idle goes to Holding on a press with the modifiers held; a further held press starts cycling; letting
// go returns to Idle, running the selected row from Cycling. Hiding the panel ends any hold (`endHold`).
// The delayed show a plain press schedules is cancelled by going back or forward and by a release after
// two or more presses. The panel controller owns this count and tells it, through `Effects`, how to
// read and act on everything else. Main thread only; the delayed show and the watch die with the count.

#include "Runtime/MainLoop.h"
#include "System/ModifierWatch.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace norvale {

class PanelPresses {
public:
    struct Effects {
        // The panel shortcut's modifiers; none while it has no binding.
        std::function<std::optional<std::uint64_t>()> bindingModifiers;
        // The modifier keys held now.
        std::function<std::uint64_t()> modifiersHeld;
        // Whether the back history is in a burst of steps.
        std::function<bool()> burstRunning;
        // Whether the panel is visible and not fading out.
        std::function<bool()> panelShown;
        std::function<void()> show;
        std::function<void()> hide;
        // One place back (+1) or forward (-1) in the back history.
        std::function<void(int)> stepHistory;
        // Clears the panel's model and lists its recent-first cycling list, with nothing selected.
        std::function<void()> startCycling;
        // Moves the list's selection.
        std::function<void(std::int64_t)> stepSelection;
        std::function<std::int64_t()> selection;
        // Runs the selected row.
        std::function<void()> confirm;
    };

    explicit PanelPresses(Effects effects) : effects(std::move(effects)) {}
    PanelPresses(const PanelPresses&) = delete;
    PanelPresses& operator=(const PanelPresses&) = delete;

    // One press of the panel shortcut.
    void hotkeyPressed();
    // Hide the panel, then step the back history one place back or forward.
    void goBack() { stepHistory(1); }
    void goForward() { stepHistory(-1); }
    // Back to Idle: nothing counted, the watch stopped.
    void endHold();

    std::int64_t presses() const { return count; }
    bool showPending() const { return pendingShow.isActive(); }

private:
    void plainPress();
    void watchModifiers(std::uint64_t flags);
    void modifierReleased();
    void stepHistory(int delta);

    Effects effects;
    std::int64_t count = 0;
    std::optional<double> lastPress;  // wall clock
    Timer pendingShow;
    ModifierWatch modifierWatch;
};

}  // namespace norvale
