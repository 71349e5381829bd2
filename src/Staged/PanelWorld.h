#pragma once

// A panel model over stores of its own, on the simulated Mac installed as the platform: a tab store that
// reads the simulated browsers through the real browser sources, pins and closed tabs in the Mac's
// defaults, saved windows in a file of its home folder, the back history, other apps' windows, site icons
// neither fetched nor decoded, and a keystroke log that keeps nothing. For pictures and tests that need the panel as the program builds it,
// without the process's shared instances.

#include "Browsers/BrowserDetection.h"
#include "Browsers/Favicons.h"
#include "Model/AppWindowStore.h"
#include "Model/BackHistory.h"
#include "Model/ClosedTabStore.h"
#include "Model/InstalledApps.h"
#include "Model/PinStore.h"
#include "Model/ProfileAccess.h"
#include "Model/SavedWindowStore.h"
#include "Tab/BrowserRegistry.h"
#include "Tab/GoogleAccountBook.h"
#include "Model/TabStore.h"
#include "Panel/Measure.h"
#include "Panel/PanelModel.h"
#include "Platform/Sim/SimMac.h"
#include "System/Permissions.h"

#include <filesystem>
#include <memory>

namespace norvale {

class PanelWorld {
public:
    PanelWorld(sim::SimMac& mac, const std::filesystem::path& home);
    ~PanelWorld();
    PanelWorld(const PanelWorld&) = delete;
    PanelWorld& operator=(const PanelWorld&) = delete;

    BrowserRegistry registry;
    BrowserDetection detection{registry};
    Permissions permissions;
    GoogleAccountBook accounts;
    ClosedTabStore closedTabs;
    TabStore store;
    PinStore pins;
    SavedWindowStore saved;
    BackHistory history{store, registry};
    AppWindowStore apps{detection, pins};
    InstalledApps installed;
    ProfileAccess profileAccess;
    Favicons favicons;
    Measure measure;
    std::shared_ptr<PanelModel> model;
};

}  // namespace norvale
