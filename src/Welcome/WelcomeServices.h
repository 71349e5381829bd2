#pragma once

// What the welcome's steps read and change: the program's defaults, the permission tracker, the global
// shortcuts, the browser setup's readers, the profile folders, and the recently used tabs.
// The program's composition root builds the program's; a test hands in its own.

#include "Browsers/BrowserSetup.h"

#include <functional>
#include <string>
#include <vector>

namespace norvale {

class DefaultsDomain;
class HotkeyCenter;
class Permissions;
class ProfileAccess;

struct WelcomeServices {
    DefaultsDomain& defaults;
    Permissions& permissions;
    HotkeyCenter& hotkeys;
    ProfileAccess& profileAccess;
    BrowserSetup::Readers readers;
    // The browsers of the tabs, most recently used first, one bundle identifier per tab.
    std::function<std::vector<std::string>()> recentBrowsers;

    // The program's, as its composition root installed them.
    static WelcomeServices shared();
};

}  // namespace norvale
