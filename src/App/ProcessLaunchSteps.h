#pragma once

// The launch steps in the running program. Linking the parts builds the program's composition root
// (`Program`), once the settings its members read are in; every later step works on its members.

#include "App/LaunchSteps.h"
#include "App/Program.h"

#include <optional>

namespace norvale {

class ProcessLaunchSteps final : public LaunchSteps {
public:
    // Site icons come from `siteIcons`; a run that must stay offline hands in one that asks no site.
    explicit ProcessLaunchSteps(Favicons::Fetcher siteIcons = &Favicons::fetch);

    // The program, once `connectParts` has built it; reading it before is a wiring fault.
    Program& program();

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

private:
    Favicons::Fetcher siteIcons;
    std::optional<Program> built;
};

}  // namespace norvale
