#include "App/ProcessLaunchSteps.h"

#include "Browsers/Favicons.h"
#include "MenuBar/Host/StatusItemController.h"
#include "Model/AppWindowStore.h"
#include "Model/BackHistory.h"
#include "Model/InstalledApps.h"
#include "Model/PinStore.h"
#include "Model/ProfileAccess.h"
#include "Model/SavedWindowStore.h"
#include "Model/TabStore.h"
#include "Panel/PanelController.h"
#include "Panel/Views/ActionsMenuPanel.h"
#include "Panel/Views/SwitcherPanel.h"
#include "Platform/Qt/QtImageDecoder.h"
#include "Runtime/Log.h"
#include "Support/DiagnosticReport.h"
#include "Support/Updater.h"
#include "Switcher/SwitcherTouch.h"
#include "Switcher/Views/ChainIndicatorWindow.h"
#include "Switcher/Views/SwitcherPanels.h"
#include "Switcher/WindowChain.h"
#include "Switcher/WindowSwitcher.h"
#include "System/AppearanceChoice.h"
#include "System/Migration.h"
#include "System/Permissions.h"
#include "System/UserDefaults.h"
#include "Views/Settings/SettingsOpener.h"
#include "Views/Welcome/OnboardingOpener.h"

namespace norvale {

void ProcessLaunchSteps::noteLaunch() { DiagnosticReport::noteLaunch(); }
void ProcessLaunchSteps::applyAppearance() { AppearanceChoice::apply(); }
void ProcessLaunchSteps::migrate() { Migration::run(); }
void ProcessLaunchSteps::connectParts() {
    // Site icons arrive as outside bytes; only the Qt side may decode them.
    Favicons::shared().setDecoder(&QtImageDecoder::decode);
    // The stores that follow live tabs are built over the tab store, so they are connected to it here.
    TabStore::shared().connect(TabStore::Followers{.history = &BackHistory::shared(),
                                                   .savedWindows = &SavedWindowStore::shared(),
                                                   .pins = &PinStore::shared()});
    // The search panel's window is a Qt panel; the controller that shows it knows only its interface.
    PanelController& panel = PanelController::shared();
    // The search view draws the panel model; its account strip's link opens the permission settings.
    panel.makePanel = [](Appearance) {
        return SwitcherPanel::makeSearchPanel(
            SwitcherPanel::sharedParts([] { SettingsOpener::open(SettingsSection::Case::permissions); }));
    };
    panel.makeMenu = [model = panel.model] { return ActionsMenuPanel::make(model); };
    WindowSwitcher::shared().makeWindows = &SwitcherPanels::make;
    // The chain orders the panel model's windows, and hears from both window stores when they change.
    WindowChain::shared().connect(panel.model);
    WindowChain::shared().makePanel = &ChainIndicatorWindow::make;
    // The chain's strip stays away while the panel or the window switcher is up.
    WindowChain::shared().mayShow = [] {
        return !PanelController::shared().isShown() && !WindowSwitcher::shared().isOpen();
    };
    TabStore::shared().connectWindowChain([] { WindowChain::shared().windowsChanged(); });
    AppWindowStore::shared().connectWindowChain([] { WindowChain::shared().windowsChanged(); });
}

void ProcessLaunchSteps::restoreProfileFolders() { ProfileAccess::shared().restore(); }

void ProcessLaunchSteps::startStatusItem() {
    StatusItemController& item = StatusItemController::shared();
    item.settings.open = [] { SettingsOpener::open(); };
    item.settings.openPermissions = [] { SettingsOpener::open(SettingsSection::Case::permissions); };
    item.start();
}

bool ProcessLaunchSteps::updatesConfigured() { return Updater::isConfigured(); }

void ProcessLaunchSteps::startUpdater() {
    static const Logger log(kBundleIdentifier, "updates");
    if (auto started = Updater::shared().controller().startUpdater(); !started)
        log.error("The updater did not start: {}", started.error().localizedDescription);
}

void ProcessLaunchSteps::startShortcuts(Handler fired, Handler released) {
    HotkeyCenter& hotkeys = HotkeyCenter::shared();
    hotkeys.onFire = std::move(fired);
    hotkeys.onRelease = std::move(released);
    hotkeys.start();
}

void ProcessLaunchSteps::watchChainModifiers() { WindowChain::shared().watchModifiers(); }
void ProcessLaunchSteps::refreshSwipes() { SwitcherTouch::shared().refresh(); }
void ProcessLaunchSteps::watchFrontBrowser() { TabStore::shared().startWatching(); }
void ProcessLaunchSteps::startBackHistory() { BackHistory::shared().start(); }
void ProcessLaunchSteps::startAppWindows() { AppWindowStore::shared().start(); }
void ProcessLaunchSteps::startInstalledApps() { InstalledApps::shared().start(); }
void ProcessLaunchSteps::updatePermissions() { Permissions::shared().update(); }
DefaultsDomain& ProcessLaunchSteps::defaults() { return UserDefaults::app(); }
void ProcessLaunchSteps::openWelcome() { OnboardingOpener::open(false); }
bool ProcessLaunchSteps::permissionsNeedAttention() { return Permissions::shared().needsAttention(); }
void ProcessLaunchSteps::openPermissionsSettings() { SettingsOpener::open(SettingsSection::Case::permissions); }
void ProcessLaunchSteps::startFirstTabRead() { spawn(TabStore::shared().refresh()); }

}  // namespace norvale
