/*
 * Holds one process-wide pointer to the installed set of services and turns a lookup through it
 * into a reference, or into a message and an abort. The accessors read the pointer and the member
 * afresh on each call, so a newly installed set serves the very next call. A missing set is
 * reported under the name "platform", a missing member under its own.
 */
#include "Platform/Platform.h"

#include <cstdio>
#include <cstdlib>

namespace norvale {

namespace {
Platform* installed = nullptr;

template <typename Service>
Service& require(Service* service, const char* name) {
    if (!service) {
        std::fprintf(stderr, "norvale: no %s service is installed\n", name);
        std::abort();
    }
    return *service;
}
}  // namespace

Platform& Platform::current() { return require(installed, "platform"); }
// The set is borrowed and not deleted here, so it must outlive its use. Installing null makes
// isInstalled() false again.
void Platform::install(Platform* platform) { installed = platform; }
bool Platform::isInstalled() { return installed != nullptr; }

namespace platform {
// The stringised member is the name in the message: a null openPanel reports "no openPanel service
// is installed".
#define NORVALE_SERVICE(Type, member) \
    Type& member() { return require(Platform::current().member, #member); }
NORVALE_SERVICE(Application, application)
NORVALE_SERVICE(Workspace, workspace)
NORVALE_SERVICE(WindowServer, windowServer)
NORVALE_SERVICE(Accessibility, accessibility)
NORVALE_SERVICE(Screens, screens)
NORVALE_SERVICE(Events, events)
NORVALE_SERVICE(HotKeys, hotKeys)
NORVALE_SERVICE(Pasteboard, pasteboard)
NORVALE_SERVICE(Sound, sound)
NORVALE_SERVICE(LoginItem, loginItem)
NORVALE_SERVICE(Bookmarks, bookmarks)
NORVALE_SERVICE(OpenPanel, openPanel)
NORVALE_SERVICE(Defaults, defaults)
NORVALE_SERVICE(SystemInfo, systemInfo)
NORVALE_SERVICE(Tools, tools)
NORVALE_SERVICE(FileManager, fileManager)
NORVALE_SERVICE(AppleEvents, appleEvents)
NORVALE_SERVICE(AppleScript, appleScript)
NORVALE_SERVICE(ScreenCapture, screenCapture)
NORVALE_SERVICE(Multitouch, multitouch)
NORVALE_SERVICE(Devices, devices)
NORVALE_SERVICE(UpdateFramework, updateFramework)
NORVALE_SERVICE(UnifiedLog, unifiedLog)
#undef NORVALE_SERVICE
}  // namespace platform

}  // namespace norvale
