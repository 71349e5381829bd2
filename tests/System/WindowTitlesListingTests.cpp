/*
 * Lists one app's windows through `WindowTitles::windows` on a simulated desktop and checks their
 * order, their contents and the time-outs set along the way. A fresh browser app belongs to each
 * test, which adds windows, makes the desktop slow, failing or untrusted where needed, and then
 * asks for the list. When the app as a whole can't answer, the list is empty; when a single
 * attribute can't be read, the window stays listed with that field at its default.
 */
#include "System/WindowTitles.h"

#include "Platform/DesktopFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace norvale {
namespace {

using sim::SimDesktop;

// `browser` is initialized with the help of `desktop`, and members are built in the order of
// declaration, so `desktop` has to stay above it.
class WindowTitlesListing : public sim::DesktopFixture {
protected:
    SimDesktop& desktop = mac.desktop();
    int browser = desktop.addApp({.bundleIdentifier = "org.example.browser", .name = "Browser"});

    std::uint32_t addWindow(const std::string& title, Rect frame, bool minimized = false) {
        SimDesktop::Window window;
        window.pid = browser;
        window.frame = frame;
        window.title = title;
        window.minimized = minimized;
        return desktop.addWindow(window);
    }
};

TEST_F(WindowTitlesListing, ListsEveryWindowInTheAppsOrder) {
    // Windows are added from back to front, so the expected list is the reverse of the order here.
    // The minimized one keeps its place in the middle, and the one with an empty title is listed
    // like the others.
    std::uint32_t back = addWindow("Docs", Rect{{0, 25}, {1200, 800}});
    std::uint32_t minimized = addWindow("Mail", Rect{{40, 60}, {900, 700}}, true);
    std::uint32_t front = addWindow("", Rect{{300, 200}, {400, 300}});

    auto windows = WindowTitles::windows(browser, 0.5f);

    EXPECT_EQ(windows, (std::vector<AXWindow>{
                           {desktop.windowElement(front), "", Rect{{300, 200}, {400, 300}}},
                           {desktop.windowElement(minimized), "Mail", Rect{{40, 60}, {900, 700}}},
                           {desktop.windowElement(back), "Docs", Rect{{0, 25}, {1200, 800}}},
                       }));
}

TEST_F(WindowTitlesListing, SetsTheTimeoutOnTheAppAndEveryWindow) {
    std::uint32_t docs = addWindow("Docs", Rect{{0, 25}, {1200, 800}});
    std::uint32_t mail = addWindow("Mail", Rect{{40, 60}, {900, 700}});

    // The list itself is ignored; what matters is the time-out left on the app and on both
    // windows.
    WindowTitles::windows(browser, 0.25f);

    EXPECT_FLOAT_EQ(desktop.messagingTimeout(desktop.applicationElement(browser)), 0.25);
    EXPECT_FLOAT_EQ(desktop.messagingTimeout(desktop.windowElement(docs)), 0.25);
    EXPECT_FLOAT_EQ(desktop.messagingTimeout(desktop.windowElement(mail)), 0.25);
}

TEST_F(WindowTitlesListing, UntrustedListsNothingWithoutTouchingTheApp) {
    addWindow("Docs", Rect{{0, 25}, {1200, 800}});
    desktop.setTrusted(false);

    EXPECT_TRUE(WindowTitles::windows(browser, 0.5f).empty());
    EXPECT_FALSE(desktop.trustPromptShown());
    // 6 is what an element reports before any time-out is set, so the app element was not touched.
    EXPECT_FLOAT_EQ(desktop.messagingTimeout(desktop.applicationElement(browser)), 6);
}

TEST_F(WindowTitlesListing, AppThatDoesNotAnswerListsNothing) {
    addWindow("Docs", Rect{{0, 25}, {1200, 800}});
    // A delay of 2 exceeds the 0.5 passed below, so the app can't even give its list of windows.
    desktop.setAppResponseDelay(browser, 2);

    EXPECT_TRUE(WindowTitles::windows(browser, 0.5f).empty());
}

TEST_F(WindowTitlesListing, AppWithoutWindowsListsNothing) { EXPECT_TRUE(WindowTitles::windows(browser, 0.5f).empty()); }

// One attribute of one window that can't be read, and the window that must be listed all the same.
struct UnreadCase {
    const char* name;
    std::string attribute;
    bool slow;  // beyond the time-out rather than failing
    AXWindow expected;
};

class WindowTitlesUnread : public WindowTitlesListing, public testing::WithParamInterface<UnreadCase> {};

TEST_P(WindowTitlesUnread, UnreadAttributeKeepsItsDefault) {
    const UnreadCase& test = GetParam();
    std::uint32_t window = addWindow("Docs", Rect{{10, 25}, {1200, 800}});
    AXElement element = desktop.windowElement(window);
    // Two ways to fail lead to the same result: an answer that takes 1 against a time-out of 0.5,
    // or an immediate error.
    if (test.slow) {
        desktop.setDelay(element, test.attribute, 1);
    } else {
        desktop.setError(element, test.attribute, AXError::attributeUnsupported);
    }
    // The element is known only once the window exists, so the table leaves it blank and it is
    // filled in here.
    AXWindow expected = test.expected;
    expected.element = element;

    EXPECT_EQ(WindowTitles::windows(browser, 0.5f), std::vector<AXWindow>{expected});
}

// Each row starts from "Docs" at (10, 25) with size 1200 by 800 and loses only what can't be read.
// Without its size the window keeps its origin: (10, 25) with 0 by 0. Without its position it
// keeps its size. The last row loses title and frame together, yet the window is still listed.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowTitlesUnread,
    testing::Values(UnreadCase{"MissingTitle", "AXTitle", false, {{}, "", Rect{{10, 25}, {1200, 800}}}},
                    UnreadCase{"MissingSize", "AXSize", false, {{}, "Docs", Rect{{10, 25}, {0, 0}}}},
                    UnreadCase{"SlowPosition", "AXPosition", true, {{}, "Docs", Rect{{0, 0}, {1200, 800}}}},
                    UnreadCase{"SlowWindow", "", true, {{}, "", Rect{}}}),
    [](const testing::TestParamInfo<UnreadCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace norvale
