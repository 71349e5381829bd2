#include "LaunchedProgram.h"

#include "EndOfRun.h"

#include "App/AppDelegate.h"
#include "App/ProcessLaunchSteps.h"
#include "App/ProcessShortcutTargets.h"
#include "Browsers/Favicons.h"
#include "Browsers/Specifier.h"
#include "MenuBar/Host/StatusItemController.h"
#include "Model/AppWindowStore.h"
#include "Model/PinStore.h"
#include "Model/TabStore.h"
#include "Panel/PanelController.h"
#include "Platform/Qt/QtWindow.h"
#include "Switcher/WindowChain.h"
#include "System/UserDefaults.h"
#include "Settings/OwnWindow.h"
#include "Settings/SettingsOpener.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace norvale::testing {

namespace {

constexpr const char* kScene = R"({
  "screens": [{"frame": [0, 0, 1440, 900], "visibleFrame": [0, 0, 1440, 875], "scale": 1}],
  "pointer": [700, 450],
  "reduceMotion": true,
  "permissions": {"accessibility": true},
  "apps": [
    {"name": "TextEdit", "bundleIdentifier": "com.apple.TextEdit", "path": "/System/Applications/TextEdit.app",
     "windows": [{"title": "Notes.txt", "frame": [120, 90, 760, 560]}, {"title": "Todo.txt", "frame": [180, 140, 640, 480]}]},
    {"name": "Finder", "bundleIdentifier": "com.apple.finder", "path": "/System/Library/CoreServices/Finder.app",
     "windows": [{"title": "Downloads", "frame": [300, 200, 920, 540]}]}
  ],
  "files": [
    {"path": "Library/Application Support/Google/Chrome/Local State",
     "text": "{\"profile\": {\"info_cache\": {\"Default\": {\"name\": \"Me\"}}, \"last_active_profiles\": [\"Default\"]}}"}
  ],
  "browsers": [
    {"family": "chromium", "bundleIdentifier": "com.google.Chrome", "name": "Google Chrome", "titleName": "Google Chrome",
     "windows": [
       {"frame": [40, 60, 1200, 800], "active": 1,
        "tabs": [{"title": "Inbox", "url": "https://mail.test/u/0/"}, {"title": "Inbox", "url": "https://mail.test/u/1/"},
                 {"title": "News", "url": "https://news.test/"}]},
       {"frame": [120, 100, 1100, 760], "active": 2,
        "tabs": [{"title": "Docs", "url": "https://docs.test/"}, {"title": "Plan", "url": "https://plan.test/"}]}
     ]}
  ]
})";

// The pin of Chrome's "Docs" and "Plan" window as the list reads back after a restart: no link, no process.
constexpr const char* kPins = R"([{"id": "5A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D", "browser": "com.google.Chrome",
  "url": "", "title": "Docs", "window": {"pid": 0, "appName": "Google Chrome", "isBrowserWindow": true,
  "urls": ["https://docs.test/", "https://plan.test/"], "frontURL": "https://plan.test/", "missing": false}}])";

// A home of this run's own, empty.
std::filesystem::path freshHome() {
    auto home = std::filesystem::path(::testing::TempDir()) / ("norvale-launch-" + std::to_string(::getpid()));
    std::filesystem::remove_all(home);
    return home;
}

}  // namespace

// The program's start-up, which builds the program's parts; they live as long as the process.
struct LaunchedProgram::Started {
    ProcessLaunchSteps steps;
    ProcessShortcutTargets targets{steps};
    AppDelegate delegate{steps, targets,
                         [this]() -> const HotkeyCenter::Bindings& { return steps.program().hotkeys.bindings(); }};
};

LaunchedProgram& LaunchedProgram::shared() {
    static LaunchedProgram* const program = [] {
        static int argc = 1;
        static char name[] = "test_Launch";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
        endRunWithoutTeardown();
        return new LaunchedProgram;
    }();
    return *program;
}

LaunchedProgram::LaunchedProgram() : simMac(freshHome()) {
    EXPECT_TRUE(simMac.loadSceneText(kScene));
    simMac.install();
    prepareHome();
    bringToFront(chrome().pid());

    started = new Started;
    started->delegate.applicationDidFinishLaunching();
    wait(1);

    for (const auto& tab : tabs().tabs()) start.tabTitles.push_back(tab.title);
    start.tabsReadAt = tabs().lastRefresh();
    start.readsOfChrome = readsOfChrome();
    for (const auto& window : appWindows().windows()) start.appWindowTitles.push_back(window.title);
    start.panelBuilt = panel().window() != nullptr;
}

void LaunchedProgram::prepareHome() {
    DefaultsDomain& defaults = UserDefaults::app();
    defaults.set("welcomed", true);
    const std::string pins = kPins;
    defaults.set("pins", PlistValue(PlistValue::Data(pins.begin(), pins.end())));
    defaults.set(QtWindow::defaultsKey("Settings"), savedSettingsFrame);
}

sim::SimChromium& LaunchedProgram::chrome() {
    return dynamic_cast<sim::SimChromium&>(*simMac.browsers().at(0));
}

int LaunchedProgram::textEditPid() {
    for (const auto& app : simMac.desktop().apps())
        if (app.bundleIdentifier == textEditID) return app.pid;
    return 0;
}

bool LaunchedProgram::press(HotkeyCenter::Target target) {
    HotkeyCenter& hotkeys = program().hotkeys;
    for (const auto& [registered, hotkey] : HotkeyCenter::registrations(hotkeys.bindings(), hotkeys.pinsEnabled())) {
        if (registered != target) continue;
        const auto modifiers = HotkeyCenter::carbonModifiers(hotkey.modifiers);
        desktop().pressHotKey(hotkey.keyCode, modifiers);
        wait(0);
        desktop().releaseHotKey(hotkey.keyCode, modifiers);
        wait(0);
        return true;
    }
    return false;
}

void LaunchedProgram::holdModifiers(std::uint64_t flags) {
    // The left Control key's code; the flags say which keys are down.
    desktop().postEvent(Event{.type = EventType::flagsChanged, .keyCode = 59, .modifierFlags = flags});
    wait(0);
}

void LaunchedProgram::bringToFront(int pid) {
    desktop().activate(pid);
    wait(1);
}

void LaunchedProgram::wait(double seconds) {
    testLoop.runUntilIdle();
    QCoreApplication::processEvents();
    if (seconds <= 0) return;
    testLoop.advance(seconds);
    testLoop.runUntilIdle();
    QCoreApplication::processEvents();
}

std::size_t LaunchedProgram::readsOfChrome() {
    // A read of Chrome's tabs begins by asking for the ids of all its windows; nothing else asks that.
    const AEDesc allWindowIDs =
        Specifier::property("ID  ", Specifier::every("cwin", Specifier::app())).descriptor();
    const int pid = simMac.browsers().at(0)->pid();
    auto received = simMac.scripting().received();
    return std::size_t(std::count_if(received.begin(), received.end(), [&](const sim::SimScripting::Received& call) {
        if (call.pid != pid || !call.event) return false;
        const AEDesc* asked = call.event->parameters.param(fourCharCode("----"));
        return asked && *asked == allWindowIDs;
    }));
}

Program& LaunchedProgram::program() { return started->steps.program(); }
TabStore& LaunchedProgram::tabs() { return program().tabs; }
PinStore& LaunchedProgram::pins() { return program().pins; }
AppWindowStore& LaunchedProgram::appWindows() { return program().appWindows; }
WindowChain& LaunchedProgram::chain() { return program().chain; }
PanelController& LaunchedProgram::panel() { return program().panel; }
Favicons& LaunchedProgram::favicons() { return program().favicons; }
QtStatusItem* LaunchedProgram::statusItem() { return program().statusItem.item(); }
OwnWindow* LaunchedProgram::settingsWindow() { return SettingsOpener::window(); }

}  // namespace norvale::testing
