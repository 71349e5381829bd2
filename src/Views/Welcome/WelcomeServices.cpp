/*
 * Collects the shared objects the welcome steps use into one value; its callbacks ask the tab
 * store afresh at each call.
 */
#include "Views/Welcome/WelcomeServices.h"

#include "Browsers/BrowserDetection.h"
#include "Model/ProfileAccess.h"
#include "Model/Tab/BrowserRegistry.h"
#include "Model/TabStore.h"
#include "System/HotkeyCenter.h"
#include "System/Permissions.h"
#include "System/UserDefaults.h"

namespace norvale {

WelcomeServices WelcomeServices::shared() {
    return WelcomeServices{
        .defaults = UserDefaults::app(),
        .permissions = Permissions::shared(),
        .hotkeys = HotkeyCenter::shared(),
        .profileAccess = ProfileAccess::shared(),
        .readers = {BrowserDetection::shared(), BrowserRegistry::shared(),
                    [](const BrowserKind& kind) { return TabStore::shared().source(kind); }},
        .recentBrowsers =
            [] {
                // One entry per tab in the store's recent-first order, so a browser with three
                // tabs is listed three times and no tabs give an empty list.
                std::vector<std::string> browsers;
                for (const BrowserTab& tab : TabStore::shared().recentFirst()) browsers.push_back(tab.browser.bundleID);
                return browsers;
            },
    };
}

}  // namespace norvale
