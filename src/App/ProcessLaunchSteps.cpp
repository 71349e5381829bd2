/*
 * Carries out each start-up step by passing it to a static call or to a member of one Program
 * object. That object exists only once connectParts has run: noting the launch, appearance and
 * migration use static calls, so they can come before it. Steps that start or ask a service reach
 * it through program(), so they depend on the caller keeping connectParts ahead of them.
 */
#include "App/ProcessLaunchSteps.h"

#include "Runtime/Installed.h"
#include "Runtime/Log.h"
#include "Support/DiagnosticReport.h"
#include "System/AppearanceChoice.h"
#include "System/Migration.h"
#include "System/UserDefaults.h"
#include "Settings/SettingsOpener.h"
#include "Welcome/OnboardingOpener.h"

namespace norvale {

ProcessLaunchSteps::ProcessLaunchSteps(Favicons::Fetcher siteIcons) : siteIcons(std::move(siteIcons)) {}

// The check sits in front of the dereference, so a step called too early reaches failUninstalled
// instead of reading an empty optional.
Program& ProcessLaunchSteps::program() {
    if (!built) failUninstalled("the program");
    return *built;
}

void ProcessLaunchSteps::noteLaunch() { DiagnosticReport::noteLaunch(); }
void ProcessLaunchSteps::applyAppearance() { AppearanceChoice::apply(); }
void ProcessLaunchSteps::migrate() { Migration::run(); }
// The Program is built in place because it can't be copied. A second call would destroy the first
// one, and with it everything that references to its members rely on.
void ProcessLaunchSteps::connectParts() { built.emplace(siteIcons); }
void ProcessLaunchSteps::restoreProfileFolders() { program().profileAccess.restore(); }
void ProcessLaunchSteps::startStatusItem() { program().statusItem.start(); }
bool ProcessLaunchSteps::updatesConfigured() { return Updater::isConfigured(); }

void ProcessLaunchSteps::startUpdater() {
    static const Logger log(kBundleIdentifier, "updates");
    // A failed start is logged and goes no further, so the launch steps after this one still run.
    if (auto started = program().updater.controller().startUpdater(); !started)
        log.error("The updater did not start: {}", started.error().localizedDescription);
}

void ProcessLaunchSteps::startShortcuts(Handler fired, Handler released) {
    HotkeyCenter& hotkeys = program().hotkeys;
    // Both handlers are set before start, so a shortcut that fires straight away already finds its
    // dispatch.
    hotkeys.onFire = std::move(fired);
    hotkeys.onRelease = std::move(released);
    hotkeys.start();
}

void ProcessLaunchSteps::watchChainModifiers() { program().chain.watchModifiers(); }
void ProcessLaunchSteps::refreshSwipes() { program().touch.refresh(); }
void ProcessLaunchSteps::watchFrontBrowser() { program().tabs.startWatching(); }
void ProcessLaunchSteps::startBackHistory() { program().history.start(); }
void ProcessLaunchSteps::startAppWindows() { program().appWindows.start(); }
void ProcessLaunchSteps::startInstalledApps() { program().installed.start(); }
void ProcessLaunchSteps::updatePermissions() { program().permissions.update(); }
DefaultsDomain& ProcessLaunchSteps::defaults() { return UserDefaults::app(); }
void ProcessLaunchSteps::openWelcome() { OnboardingOpener::open(false); }
bool ProcessLaunchSteps::permissionsNeedAttention() { return program().permissions.needsAttention(); }
void ProcessLaunchSteps::openPermissionsSettings() { SettingsOpener::open(SettingsSection::Case::permissions); }
void ProcessLaunchSteps::startFirstTabRead() { spawn(program().tabs.refresh()); }

}  // namespace norvale
