#pragma once

// Keyboard input on the simulated desktop: the monitors the program installed for key and flags events,
// the keys held down, key repeat, global hot keys (the program's and those other apps hold) and the
// keyboard layout that names keys.

#include "Platform/Events.h"
#include "Platform/HotKeys.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace norvale::sim {

struct DesktopInput {
    struct LocalMonitor {
        EventMask mask;
        Events::LocalHandler handler;
    };
    struct GlobalMonitor {
        EventMask mask;
        Events::GlobalHandler handler;
    };
    struct HeldHotKey {
        std::uint16_t keyCode;
        std::uint32_t modifiers;
        std::string holder;
    };
    struct RegisteredHotKey {
        HotKeys::HotKeyRef ref;
        HotKeyRegistration registration;
    };

    std::vector<std::weak_ptr<LocalMonitor>> localMonitors;
    std::vector<std::weak_ptr<GlobalMonitor>> globalMonitors;
    std::uint64_t modifierFlags = 0;
    std::set<std::uint16_t> keysDown;
    double keyRepeatDelay = 0.5;
    double keyRepeatInterval = 0.083;

    std::vector<HeldHotKey> heldHotKeys;
    std::vector<RegisteredHotKey> registeredHotKeys;
    HotKeys::HotKeyRef nextHotKeyRef = 1;
    std::shared_ptr<HotKeys::Handler> hotKeyHandler;
    std::string keyboardLayout = "com.apple.keylayout.US";
    bool layoutDataAvailable = true;

    // Hands a hot-key event to the handler in force now, on the main loop.
    void postHotKeyEvent(HotKeyEvent event) const;
    // "⌥key 49": how the journal and the call record name a combination.
    static std::string comboName(std::uint16_t keyCode, std::uint32_t modifiers);
};

}  // namespace norvale::sim
