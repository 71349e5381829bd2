#pragma once

// Everything the program brings up when launching has finished, one call per step, in the terms of the
// services it starts. `AppDelegate` decides the order and the branches; this says how each is done.

#include "System/HotkeyCenter.h"

#include <functional>

namespace norvale {

class DefaultsDomain;

class LaunchSteps {
public:
    using Handler = std::function<void(HotkeyCenter::Target)>;

    virtual ~LaunchSteps() = default;

    // The system uptime at launch, which the diagnostic report counts "running for" from.
    virtual void noteLaunch() = 0;
    virtual void applyAppearance() = 0;
    // The one-time copy of the predecessor's settings, ahead of every store that reads them.
    virtual void migrate() = 0;
    // Builds the program's services, stores and controllers, once the settings they read are in.
    virtual void connectParts() = 0;
    virtual void restoreProfileFolders() = 0;
    virtual void startStatusItem() = 0;
    virtual bool updatesConfigured() = 0;
    virtual void startUpdater() = 0;
    // Installs the two handlers on the shortcut registry, then starts it.
    virtual void startShortcuts(Handler fired, Handler released) = 0;
    virtual void watchChainModifiers() = 0;
    virtual void refreshSwipes() = 0;
    virtual void watchFrontBrowser() = 0;
    virtual void startBackHistory() = 0;
    virtual void startAppWindows() = 0;
    virtual void startInstalledApps() = 0;
    virtual void updatePermissions() = 0;
    // The program's own defaults, where the welcome window leaves its two flags.
    virtual DefaultsDomain& defaults() = 0;
    virtual void openWelcome() = 0;
    virtual bool permissionsNeedAttention() = 0;
    virtual void openPermissionsSettings() = 0;
    // Starts the first read of every running browser's tabs; launching does not wait for it.
    virtual void startFirstTabRead() = 0;
};

}  // namespace norvale
