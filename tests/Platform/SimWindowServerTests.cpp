/*
 * Tests the simulated window server through the platform interface, on a scene of three apps
 * loaded by the fixture. Tests change the desktop by raising, closing or bringing forward windows,
 * or by switching services off, then compare the window numbers that come back. The order of those
 * numbers is the main thing checked: higher layers come first, and within a layer the front window
 * does.
 */
#include "DesktopFixture.h"

#include "Platform/Accessibility.h"
#include "Platform/WindowServer.h"

namespace norvale::sim {
namespace {

// Each app has a window for a special case: 12 is minimized, 22 is off screen and hides its
// number, and 5 and 6 sit on layers above and below the ordinary windows.
constexpr std::string_view stacked = R"({
  "apps": [
    {"name": "Mail", "bundleIdentifier": "com.apple.mail", "pid": 600,
     "windows": [{"number": 11, "title": "Inbox", "frame": [0, 30, 800, 600]},
                 {"number": 12, "title": "Draft", "frame": [40, 60, 500, 400], "minimized": true}]},
    {"name": "Notes", "bundleIdentifier": "com.apple.Notes", "pid": 601,
     "windows": [{"number": 21, "title": "Groceries", "frame": [100, 100, 600, 500]},
                 {"number": 22, "title": "Elsewhere", "onScreen": false, "reportsNumber": false}]},
    {"name": "Dock", "bundleIdentifier": "com.apple.dock", "pid": 602, "policy": "accessory",
     "windows": [{"number": 5, "title": "Dock", "layer": 20, "frame": [0, 900, 1512, 82]},
                 {"number": 6, "title": "Desktop", "layer": -2147483623, "frame": [0, 0, 1512, 982]}]}
  ],
  "frontmost": "com.apple.mail"
})";

class SimWindowServerTest : public DesktopFixture {
protected:
    SimWindowServerTest() { load(stacked); }

    std::vector<std::uint32_t> numbers(WindowListOptions options = {}) {
        std::vector<std::uint32_t> list;
        auto windows = platform::windowServer().windowList(options);
        for (const auto& info : windows.value()) list.push_back(info.number);
        return list;
    }
};

TEST_F(SimWindowServerTest, ListIsFrontToBackWithHigherLayersFirst) {
    // Window 5 on layer 20 leads and 6 on its large negative layer ends the list. Between them the
    // ordinary windows keep the scene's order, and without options 12 and 22 are listed too.
    EXPECT_EQ(numbers(), (std::vector<std::uint32_t>{5, 11, 12, 21, 22, 6}));
}

TEST_F(SimWindowServerTest, RaisingAWindowMovesItToTheFrontOfItsLayer) {
    platform::accessibility().perform(desktop().windowElement(21), ax::raise);
    // 21 passes 11 and 12 but stays behind 5, because raising does not cross layers.
    EXPECT_EQ(numbers(), (std::vector<std::uint32_t>{5, 21, 11, 12, 22, 6}));
    EXPECT_EQ(desktop().journal().back(), "Raised window 21 of Notes");
}

TEST_F(SimWindowServerTest, OptionsLeaveOutWindowsOffScreenAndDesktopElements) {
    // 12 is minimized and 22 is off screen, so both go, and 6 goes as a desktop element. The
    // Dock's window 5 stays.
    EXPECT_EQ(numbers({.onScreenOnly = true, .excludeDesktopElements = true}), (std::vector<std::uint32_t>{5, 11, 21}));
    auto list = *platform::windowServer().windowList({});
    auto inbox = std::find_if(list.begin(), list.end(), [](const WindowInfo& w) { return w.number == 11; });
    EXPECT_EQ(inbox->ownerPid, 600);
    EXPECT_EQ(inbox->ownerName, "Mail");
    EXPECT_EQ(inbox->name, "Inbox");
    EXPECT_EQ(inbox->bounds, (Rect{{0, 30}, {800, 600}}));
    EXPECT_TRUE(inbox->onScreen);
}

TEST_F(SimWindowServerTest, DescribeKeepsTheOrderAskedAndDropsWindowsThatAreGone) {
    auto described = platform::windowServer().describe({21, 999, 11});
    ASSERT_TRUE(described);
    // No window has the number 999, so it is skipped without failing the call.
    ASSERT_EQ(described->size(), 2u);
    EXPECT_EQ((*described)[0].number, 21u);
    EXPECT_EQ((*described)[1].number, 11u);
    EXPECT_TRUE(platform::windowServer().describe({})->empty());
    desktop().setWindowListAvailable(false);
    // An unavailable list has no value, which callers can tell apart from a list with no windows.
    EXPECT_FALSE(platform::windowServer().windowList({}).has_value());
}

TEST_F(SimWindowServerTest, PrivateCallsCanBeMissing) {
    auto& server = platform::windowServer();
    EXPECT_TRUE(server.setFrontProcess() && server.getProcessForPID() && server.axGetWindow());
    desktop().setPrivateCallPresent(SimDesktop::PrivateCall::setFrontProcess, false);
    desktop().setPrivateCallPresent(SimDesktop::PrivateCall::axGetWindow, false);
    EXPECT_FALSE(server.setFrontProcess().has_value());
    EXPECT_FALSE(server.axGetWindow().has_value());
    EXPECT_TRUE(server.getProcessForPID().has_value());
}

TEST_F(SimWindowServerTest, FrontProcessCallBringsTheExactWindowForward) {
    auto& server = platform::windowServer();
    ProcessSerialNumber process;
    ASSERT_EQ((*server.getProcessForPID())(601, process), 0);
    EXPECT_NE((*server.getProcessForPID())(4242, process), 0);
    // Asked again because the failed lookup of 4242 used the same variable, and the next call
    // needs the process of 601.
    ASSERT_EQ((*server.getProcessForPID())(601, process), 0);
    EXPECT_EQ((*server.setFrontProcess())(process, 22, 0x200), 0);
    EXPECT_EQ(desktop().frontmostPid(), 601);
    // Index 0 still belongs to the Dock's higher layer, so index 1 is the front of the ordinary
    // windows.
    EXPECT_EQ(numbers()[1], 22u);
}

TEST_F(SimWindowServerTest, WindowNumberOfAnElementIsGivenUnlessTheWindowHidesIt) {
    auto axGetWindow = *platform::windowServer().axGetWindow();
    std::uint32_t number = 0;
    EXPECT_EQ(axGetWindow(desktop().windowElement(21), number), AXError::success);
    EXPECT_EQ(number, 21u);
    // Cleared so that the check below shows a failed call writes no number.
    number = 0;
    EXPECT_NE(axGetWindow(desktop().windowElement(22), number), AXError::success);
    EXPECT_EQ(number, 0u);
    // Taken while the window exists, since the test needs an element that outlives its window.
    AXElement closing = desktop().windowElement(21);
    desktop().closeWindow(21);
    EXPECT_EQ(axGetWindow(closing, number), AXError::invalidUIElement);
}

}  // namespace
}  // namespace norvale::sim
