#pragma once

// What the settings pages read and drive: the program's stores and services, handed in as one bundle so
// that a test builds the window over stores of its own. `shared` is the program's, as its composition root
// installed them.

#include "Browsers/BrowserSetup.h"
#include "Model/Pin.h"
#include "Runtime/Task.h"

#include <functional>

namespace norvale {

class AppWindowStore;
class HotkeyCenter;
class PinStore;
class ProfileAccess;
class SwitcherTouch;
class Updater;

struct SettingsServices {
    HotkeyCenter& hotkeys;
    Permissions& permissions;
    ProfileAccess& profileAccess;
    PinStore& pins;
    AppWindowStore& appWindows;
    SwitcherTouch& touch;
    Updater& updater;
    BrowserSetup::Readers browsers;
    // What the panel's model tells of a window pin: the title the panel shows for it, and whether its
    // window is open now.
    std::function<std::string(const Pin&)> pinTitle;
    std::function<bool(const Pin&)> pinAwake;
    // Puts the diagnostic report on the pasteboard; true when the pasteboard took it.
    std::function<Task<bool>()> copyReport;
    // Opens the welcome from its first step.
    std::function<void()> replayWelcome;

    BrowserSetup::Stores stores() const { return {permissions, profileAccess}; }
    std::vector<BrowserSetup> setups() const { return BrowserSetup::all(permissions, browsers); }

    static SettingsServices shared();
};

}  // namespace norvale
