#pragma once

// The simulated Mac's services beside its desktop: user defaults (plist files in the home folder),
// pasteboard, alert sound, login item, bookmarks, open panel, system information, the system tools, the
// file manager, screen capture, multitouch, device notifications, the update framework and the unified
// log. `SimMac` owns one and puts every service into its platform registry with `fill`.

#include "Platform/Platform.h"
#include "Platform/Sim/SimBookmarks.h"
#include "Platform/Sim/SimDefaults.h"
#include "Platform/Sim/SimDevices.h"
#include "Platform/Sim/SimFileManager.h"
#include "Platform/Sim/SimLoginItem.h"
#include "Platform/Sim/SimMultitouch.h"
#include "Platform/Sim/SimOpenPanel.h"
#include "Platform/Sim/SimPasteboard.h"
#include "Platform/Sim/SimScreenCapture.h"
#include "Platform/Sim/SimSound.h"
#include "Platform/Sim/SimSystemInfo.h"
#include "Platform/Sim/SimTools.h"
#include "Platform/Sim/SimUnifiedLog.h"
#include "Platform/Sim/SimUpdateFramework.h"

#include <filesystem>

namespace norvale::sim {

class SimDesktop;

class SimServices {
public:
    // The service class trackpads announce themselves under.
    static constexpr const char* kTrackpadServiceClass = "AppleMultitouchDevice";

    // `fallbackTools` runs the tools the simulation does not answer itself (real processes), if given.
    SimServices(SimDesktop& desktop, std::filesystem::path home, Tools* fallbackTools = nullptr);
    SimServices(const SimServices&) = delete;
    SimServices& operator=(const SimServices&) = delete;

    void fill(Platform& platform);

    // A trackpad is connected or removed: the multitouch device list changes and the device
    // notifications go out.
    MultitouchDevice connectTrackpad();
    void removeTrackpad(MultitouchDevice device);

    const std::filesystem::path& home() const { return homeFolder; }

    SimDefaults& defaults() { return defaultsStore; }
    SimPasteboard& pasteboard() { return pasteboardService; }
    SimSound& sound() { return soundService; }
    SimLoginItem& loginItem() { return loginItemService; }
    SimBookmarks& bookmarks() { return bookmarksService; }
    SimOpenPanel& openPanel() { return openPanelService; }
    SimSystemInfo& systemInfo() { return systemInfoService; }
    SimTools& tools() { return toolsService; }
    SimFileManager& fileManager() { return fileManagerService; }
    SimScreenCapture& screenCapture() { return screenCaptureService; }
    SimMultitouch& multitouch() { return multitouchService; }
    SimDevices& devices() { return devicesService; }
    SimUpdateFramework& updateFramework() { return updateService; }
    SimUnifiedLog& unifiedLog() { return unifiedLogService; }

private:
    std::filesystem::path homeFolder;
    SimDefaults defaultsStore;
    SimPasteboard pasteboardService;
    SimSound soundService;
    SimLoginItem loginItemService;
    SimBookmarks bookmarksService;
    SimOpenPanel openPanelService;
    SimSystemInfo systemInfoService;
    SimTools toolsService;
    SimFileManager fileManagerService;
    SimScreenCapture screenCaptureService;
    SimMultitouch multitouchService;
    SimDevices devicesService;
    SimUpdateFramework updateService;
    // What the program's log wrote is what the system's log reads back.
    SimUnifiedLog unifiedLogService{LogStore::shared()};
};

}  // namespace norvale::sim
