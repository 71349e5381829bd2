/*
 * Runs the launch steps in a fixed order, then ends in one of two ways: a first run opens the
 * welcome and stops, while a later one may open the permissions settings and goes on to the first
 * tab read. Shortcut presses and releases are handed on to the shortcuts object kept here.
 */
#include "App/AppDelegate.h"

#include "Welcome/OnboardingOpener.h"

namespace norvale {

AppDelegate::AppDelegate(LaunchSteps& steps, ShortcutTargets& targets,
                         std::function<const HotkeyCenter::Bindings&()> bindings)
    : steps(steps), shortcuts(targets, std::move(bindings)) {}

bool AppDelegate::isFirstRun(const DefaultsDomain& defaults) { return !OnboardingOpener::isFinished(defaults); }

void AppDelegate::applicationDidFinishLaunching() {
    steps.noteLaunch();
    steps.applyAppearance();
    steps.migrate();
    steps.connectParts();
    steps.restoreProfileFolders();
    steps.startStatusItem();
    if (steps.updatesConfigured()) steps.startUpdater();
    // Both callbacks capture this, so the delegate must outlive their last call.
    steps.startShortcuts([this](HotkeyCenter::Target target) { shortcuts.fired(target); },
                         [this](HotkeyCenter::Target target) { shortcuts.released(target); });
    steps.watchChainModifiers();
    steps.refreshSwipes();
    steps.watchFrontBrowser();
    steps.startBackHistory();
    steps.startAppWindows();
    steps.startInstalledApps();
    steps.updatePermissions();

    if (isFirstRun(steps.defaults())) {
        steps.openWelcome();
        return;
    }
    // Only a missing Accessibility grant can need attention this early: no browser has answered yet.
    if (steps.permissionsNeedAttention()) steps.openPermissionsSettings();
    steps.startFirstTabRead();
}

}  // namespace norvale
