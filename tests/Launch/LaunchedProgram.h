#pragma once

// The program as it starts: its real launch steps over the process's own long-lived services, on a
// simulated Mac of this folder's scene, on virtual time. A Chrome with two windows (the first with two
// tabs titled alike, "Inbox"), TextEdit with two windows and Finder with one; a window pin stored for
// Chrome's "Docs" and "Plan" window, as the list reads back after a restart; the site icons of every
// host in Chrome's favicon database; a settings window frame left 900 by 640 from an earlier run.
//
// The program starts once per test process, on first use, and keeps its services until the process ends,
// as the program does. So every test takes it as the tests before it left it: a test leaves no window of
// the program open that it opened, and sets up the front app it needs itself. What only the first moments
// after the start can show is kept in `atStart`.
//
// Tests reach the program through the simulated Mac (the user's side: shortcuts, the menu-bar item,
// browsers and windows) and through the stores the program keeps; where the program finds its stores is
// this file's business alone.

#include "Platform/Sim/SimChromium.h"
#include "Platform/Sim/SimMac.h"
#include "Runtime/TestLoop.h"
#include "System/HotkeyCenter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace norvale {

class AppWindowStore;
class Favicons;
class OwnWindow;
class PanelController;
class PinStore;
class Program;
class QtStatusItem;
class TabStore;
class WindowChain;

namespace testing {

class LaunchedProgram {
public:
    static constexpr const char* chromeID = "com.google.Chrome";
    static constexpr const char* textEditID = "com.apple.TextEdit";
    // The settings window's frame as an earlier run left it.
    static constexpr const char* savedSettingsFrame = "100 100 900 640";

    // What the program had done one second after it started, before any test acted.
    struct AtStart {
        std::vector<std::string> tabTitles;
        std::optional<double> tabsReadAt;
        // How many times the program read Chrome's tabs.
        std::size_t readsOfChrome = 0;
        std::vector<std::string> appWindowTitles;
        bool panelBuilt = false;
    };

    // Started on first use.
    static LaunchedProgram& shared();

    TestLoop& loop() { return testLoop; }
    sim::SimMac& mac() { return simMac; }
    sim::SimDesktop& desktop() { return simMac.desktop(); }
    sim::SimChromium& chrome();
    int textEditPid();
    const AtStart& atStart() const { return start; }

    // The user presses and lets go of the shortcut bound to `target`; false when none is bound.
    bool press(HotkeyCenter::Target target);
    // The user holds exactly these modifier keys (the Mac's flags), or lets them all go with 0.
    void holdModifiers(std::uint64_t flags);
    // Makes the app in front, as a click into one of its windows would, and lets what follows settle.
    void bringToFront(int pid);
    // Runs what is due now, then moves virtual time on by `seconds`.
    void wait(double seconds);
    // How many times the program read Chrome's tabs so far.
    std::size_t readsOfChrome();

    // The program's parts as its start-up built them, and its stores and windows among them.
    Program& program();
    TabStore& tabs();
    PinStore& pins();
    AppWindowStore& appWindows();
    WindowChain& chain();
    PanelController& panel();
    Favicons& favicons();
    QtStatusItem* statusItem();
    OwnWindow* settingsWindow();

private:
    struct Started;

    LaunchedProgram();
    void prepareHome();

    TestLoop testLoop;
    sim::SimMac simMac;
    Started* started = nullptr;
    AtStart start;
};

}  // namespace testing
}  // namespace norvale
