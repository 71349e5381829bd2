#pragma once

// Runs an action as soon as one of the modifier keys the user holds after a global shortcut is let go.
// The window switcher switches on it after two or more presses, and the search panel ends its
// hold-to-cycle on it. The watch knows nothing of shortcuts or counting: its owner says which modifiers
// to watch, how to read the ones held now, and what to do.
//
// A flags-changed event alone is not enough: a release that happens while another app is in front, or
// while the program's event handling is busy, may never arrive as an event the program sees. So the
// watch also polls every 20 ms, and either way of noticing runs the same check.

#include "Platform/Subscription.h"
#include "Runtime/MainLoop.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace norvale {

class ModifierWatch {
public:
    using Held = std::function<std::uint64_t()>;
    using Released = std::function<void()>;

    static constexpr double kPollInterval = 0.02;
    static constexpr double kPollTolerance = 0.005;

    ModifierWatch() = default;
    ModifierWatch(const ModifierWatch&) = delete;
    ModifierWatch& operator=(const ModifierWatch&) = delete;
    ~ModifierWatch() { stop(); }

    // Starts watching `modifiers`, or restarts a running watch with the new ones (never two at once).
    // `released` runs on every tick and every flags-changed event that finds a watched modifier up, until
    // the owner stops the watch; both owners stop it from `released`.
    void start(std::uint64_t modifiers, Held held, Released released);
    // Harmless on an idle watch.
    void stop();
    // Owners read a running watch as "the shortcut's modifiers are still held".
    bool isRunning() const { return timer.isActive(); }

    // Whether any watched modifier is missing from those held.
    static bool isReleased(std::uint64_t watched, std::uint64_t held) { return (watched & ~held) != 0; }

private:
    void check();

    Timer timer;
    std::vector<Subscription> monitors;
    std::uint64_t watched = 0;
    Held held;
    Released released;
};

}  // namespace norvale
