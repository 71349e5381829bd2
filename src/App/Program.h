#pragma once

// The program's composition root: every long-lived service, store and controller is a member, built in
// the order below, each handed its collaborators and hooks through its constructor. The start-up builds
// it once the settings it reads are in (after the migration); the staged run and the start-up tests
// build the same object over the simulated Mac. Only what the settings window, the welcome window and the
// report read is installed for their `shared()`, while the program lives.
//
// Two links can't be handed at construction, since they run both ways: the tab store tells the back
// history, saved windows and pins (each built over it or after it) about live tabs, and both window
// stores tell the chain (built over the tab store) when their windows change. The constructor makes them.

#include "Browsers/BrowserDetection.h"
#include "Browsers/Favicons.h"
#include "MenuBar/Host/StatusItemController.h"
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
#include "Panel/PanelController.h"
#include "Runtime/Installed.h"
#include "Support/DiagnosticReport.h"
#include "Support/Updater.h"
#include "Switcher/SwitcherTouch.h"
#include "Switcher/WindowChain.h"
#include "Switcher/WindowPictures.h"
#include "Switcher/WindowSwitcher.h"
#include "System/HotkeyCenter.h"
#include "System/Permissions.h"
#include "Settings/SettingsServices.h"
#include "Welcome/WelcomeServices.h"

#include <tuple>

namespace norvale {

class Program {
public:
    // Over the platform installed now. Site icons come from `siteIcons`; a run that must stay offline
    // hands in one that asks no site.
    explicit Program(Favicons::Fetcher siteIcons = &Favicons::fetch);
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The browser catalogue and the signed-in accounts: what every reader of tabs names browsers by.
    BrowserRegistry& registry;
    GoogleAccountBook accounts;
    // Services over the platform that the stores ask: grants, shortcuts, which apps are browsers, site icons.
    Permissions permissions;
    HotkeyCenter hotkeys;
    BrowserDetection detection;
    Favicons favicons;
    // The stores, each over the services above and the stores before it.
    ClosedTabStore closedTabs;
    TabStore tabs;
    PinStore pins;
    SavedWindowStore savedWindows;
    BackHistory history;
    AppWindowStore appWindows;
    InstalledApps installed;
    ProfileAccess profileAccess;
    // The keystroke log and the update glue, which the panel and the settings read.
    Measure measure;
    Updater updater;
    // The controllers, over the stores: the search panel, then the window switcher and the chain, which
    // read its model, then the menu-bar item, which opens all three.
    PanelController panel;
    WindowPictures pictures;
    SwitcherTouch touch;
    WindowSwitcher switcher;
    WindowChain chain;
    StatusItemController statusItem;

    // What the settings window, the welcome window and the report read. They open from the menu, the
    // panel and one another, so each is handed out by its `shared()`.
    DiagnosticReport::Sources reportSources;
    WelcomeServices welcomeServices;
    SettingsServices settingsServices;

private:
    std::tuple<Installed<DiagnosticReport::Sources>::Scope, Installed<WelcomeServices>::Scope,
               Installed<SettingsServices>::Scope>
        installations;
};

}  // namespace norvale
