#pragma once

// What one press of the panel shortcut does. The shortcut does four things by timing and by whether its
// modifier keys stay held:
//
//   held, counting     the 2nd press starts the recent-first cycling list, every press steps it
//   back-history burst go back one more place
//   < 0.35 s after the last plain press      go back one place (a double press)
//   panel showing      hide it
//   otherwise          show the panel 0.15 s later (a double press cancels the show)
//
// A press made with the modifiers held while nothing is counted starts counting and is then a plain
// press (rows two to five). Letting the modifiers go after two or more presses runs the selected row of
// the cycling list, or goes back when its first row (normally the place one step back) or none is
// selected; after a single press nothing more happens. Shift never counts as a held modifier, so a
// shortcut whose only modifier is Shift makes every press a plain press.
//
// These are the decisions alone; the panel controller keeps the state and carries them out.

#include <cstdint>
#include <optional>

namespace norvale {

class PanelPressRules {
public:
    PanelPressRules() = delete;

    static constexpr double kDoubleTap = 0.35;
    static constexpr double kShowDelay = 0.15;

    // How a press stands to the hold being counted.
    enum class Hold {
        none,   // the shortcut's modifiers are not all held: a plain press
        start,  // held, nothing counted yet: count one and watch the modifiers, then a plain press
        count,  // held while counting: count it and step the cycling list; not a plain press
    };
    // What a plain press does.
    enum class Plain { goBack, hide, showLater };
    // What letting the modifiers go does.
    enum class Release { nothing, goBack, confirm };

    // The modifiers a hold is counted by: the binding's, without Shift; none without a binding.
    static std::uint64_t watched(std::optional<std::uint64_t> bindingModifiers);
    static Hold hold(std::uint64_t watched, std::uint64_t held, std::int64_t presses);
    // `sinceLastPress` in seconds, none before the first plain press; `panelShown`: visible and not fading.
    static Plain plain(bool burstRunning, std::optional<double> sinceLastPress, bool panelShown);
    static Release release(std::int64_t presses, std::int64_t selection);
    // The cycling list's step for a counted press: backwards while Shift is held.
    static std::int64_t step(std::uint64_t held);
};

}  // namespace norvale
