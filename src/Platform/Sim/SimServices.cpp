/*
 * Builds the simulated services around one home folder and one desktop, and lends them to the
 * platform registry as plain pointers, so this object must outlive the registry's use of them.
 */
#include "Platform/Sim/SimServices.h"

#include "Platform/Sim/SimDesktop.h"

namespace norvale::sim {

// Members are built in the order the class declares them: `homeFolder` comes before the services
// that read it, and `updateService` after the system information and defaults it is given.
SimServices::SimServices(SimDesktop& desktop, std::filesystem::path home, Tools* fallbackTools)
    : homeFolder(std::move(home)),
      defaultsStore(homeFolder),
      systemInfoService(homeFolder, desktop.ownPid()),
      toolsService(desktop, fallbackTools),
      fileManagerService(homeFolder),
      screenCaptureService(desktop),
      updateService(desktop, systemInfoService, defaultsStore.standard()) {}

void SimServices::fill(Platform& platform) {
    platform.defaults = &defaultsStore;
    platform.pasteboard = &pasteboardService;
    platform.sound = &soundService;
    platform.loginItem = &loginItemService;
    platform.bookmarks = &bookmarksService;
    platform.openPanel = &openPanelService;
    platform.systemInfo = &systemInfoService;
    platform.tools = &toolsService;
    platform.fileManager = &fileManagerService;
    platform.screenCapture = &screenCaptureService;
    platform.multitouch = &multitouchService;
    platform.devices = &devicesService;
    platform.updateFramework = &updateService;
    platform.unifiedLog = &unifiedLogService;
}

MultitouchDevice SimServices::connectTrackpad() {
    auto device = multitouchService.addDevice();
    // The device is listed before the notice goes out, so a listener that reads the list finds it.
    // Removal likewise changes the list first.
    devicesService.deviceArrived(kTrackpadServiceClass);
    return device;
}

void SimServices::removeTrackpad(MultitouchDevice device) {
    multitouchService.removeDevice(device);
    devicesService.deviceRemoved(kTrackpadServiceClass);
}

}  // namespace norvale::sim
