#pragma once

// What each global shortcut does when pressed and when released. Pressing one first puts aside what
// would get in its way: the window chain's pending indicator for every action but the chain's own
// (whose step cancels it itself), an open window switcher before a pin, the panel or the chain, and the
// panel before the chain steps.
//
//   pin n            cancel hold work; fewer than n pins: stop; end switcher; open pin n
//   panel            cancel hold work; end switcher; panel press
//   back / forward   cancel hold work; panel back / forward          (an open switcher stays)
//   windows(Back)    cancel hold work; switcher press (back)         (the switcher decides to close)
//   previous / next  end switcher; hide panel; chain step -1 / +1 with the shortcut's key
//
// Releasing the previous or next window shortcut stops the chain's auto-repeat when it repeats that
// key; releasing any other does nothing.

#include "App/ShortcutTargets.h"
#include "System/HotkeyCenter.h"

#include <functional>

namespace norvale {

class ShortcutDispatch {
public:
    using Target = HotkeyCenter::Target;

    ShortcutDispatch(ShortcutTargets& targets, std::function<const HotkeyCenter::Bindings&()> bindings)
        : targets(targets), bindings(std::move(bindings)) {}

    void fired(Target target);
    void released(Target target);

    // The key the chain repeats for the previous or next window shortcut: its binding's key, else Left
    // Arrow (123) or Right Arrow (124).
    static std::uint16_t chainKey(Target target, const HotkeyCenter::Bindings& bindings);

private:
    void endSwitcherIfOpen();

    ShortcutTargets& targets;
    std::function<const HotkeyCenter::Bindings&()> bindings;
};

}  // namespace norvale
