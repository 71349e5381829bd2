#pragma once

// The launch steps in the running program, over the process's shared services.

#include "App/LaunchSteps.h"

namespace norvale {

class ProcessLaunchSteps final : public LaunchSteps {
public:
    void noteLaunch() override;
    void applyAppearance() override;
    void migrate() override;
    void connectParts() override;
    void restoreProfileFolders() override;
    void startStatusItem() override;
    bool updatesConfigured() override;
    void startUpdater() override;
    void startShortcuts(Handler fired, Handler released) override;
    void watchChainModifiers() override;
    void refreshSwipes() override;
    void watchFrontBrowser() override;
    void startBackHistory() override;
    void startAppWindows() override;
    void startInstalledApps() override;
    void updatePermissions() override;
    DefaultsDomain& defaults() override;
    void openWelcome() override;
    bool permissionsNeedAttention() override;
    void openPermissionsSettings() override;
    void startFirstTabRead() override;
};

}  // namespace norvale
