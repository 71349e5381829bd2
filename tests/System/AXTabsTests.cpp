/*
 * Runs the tab lookup and the closing of tabs against browser windows on a simulated desktop. A
 * test adds a window with a tab strip, wraps it with windowOf and calls tabs, find or close; it
 * then compares elements, or reads the desktop's log of calls and the titles left in the strip.
 * Tests that check which button was pressed clear the log just before the call, so that earlier
 * entries do not count.
 */
#include "System/AXTabs.h"

#include "Platform/DesktopFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace norvale {
namespace {

using sim::SimDesktop;

class AXTabsTest : public sim::DesktopFixture {
protected:
    SimDesktop& desktop = mac.desktop();
    int browser = desktop.addApp({.bundleIdentifier = "org.example.browser", .name = "Browser"});

    // `shape` says how the window's tree is laid out apart from the strip.
    std::uint32_t addBrowserWindow(std::vector<std::string> tabs,
                                   const std::function<void(SimDesktop::Window&)>& shape = {}) {
        SimDesktop::Window window;
        window.pid = browser;
        // The title is the first tab's and must be taken before the next line moves the tabs away.
        // shape runs last, so it can change anything set here.
        window.title = tabs.empty() ? "" : tabs.front();
        window.tabs = SimDesktop::TabStrip{std::move(tabs), 0};
        if (shape) shape(window);
        return desktop.addWindow(window);
    }

    // The window must exist, because the looked-up value is dereferenced for its title and frame.
    AXWindow windowOf(std::uint32_t number) const {
        auto window = desktop.window(number);
        return AXWindow{desktop.windowElement(number), window->title, window->frame};
    }

    std::vector<AXElement> tabElements(std::uint32_t number, int count) const {
        std::vector<AXElement> elements;
        for (int i = 0; i < count; ++i) elements.push_back(desktop.tabElement(number, i));
        return elements;
    }

    std::vector<AXElement> pressed() const {
        std::vector<AXElement> elements;
        for (const auto& call : desktop.calls()) {
            if (call.kind == SimDesktop::CallKind::perform) elements.push_back(call.element);
        }
        return elements;
    }
};

TEST_F(AXTabsTest, TabsAreTheStripsRadioButtonsNeverThoseOfThePage) {
    std::uint32_t window = addBrowserWindow({"Inbox", "Docs", "Calendar"}, [](auto& shaped) { shaped.pageRadioButtons = {"Yes", "No"}; });

    EXPECT_EQ(AXTabs::tabs(windowOf(window)), tabElements(window, 3));
}

struct DepthCase {
    const char* name;
    int groupsAboveTheStrip;
    bool found;
};

class AXTabsDepth : public AXTabsTest, public testing::WithParamInterface<DepthCase> {};

TEST_P(AXTabsDepth, TabsAreFoundDownToFourteenLevels) {
    // The tabs sit three levels below the groups: toolbar, tab group, tab.
    int depth = GetParam().groupsAboveTheStrip;
    // With 11 groups the tabs are at level 11 + 3 = 14 and are found; with 12 they are at 15, past
    // the limit, and the result is empty.
    std::uint32_t window = addBrowserWindow({"Inbox", "Docs"}, [depth](auto& shaped) { shaped.tabStripDepth = depth; });

    EXPECT_EQ(AXTabs::tabs(windowOf(window)), GetParam().found ? tabElements(window, 2) : std::vector<AXElement>{});
}

INSTANTIATE_TEST_SUITE_P(Cases, AXTabsDepth,
                         testing::Values(DepthCase{"StripRightBelowTheWindow", 0, true},
                                         DepthCase{"TabsFourteenLevelsDown", 11, true},
                                         DepthCase{"TabsFifteenLevelsDown", 12, false}),
                         [](const testing::TestParamInfo<DepthCase>& info) { return std::string(info.param.name); });

TEST_F(AXTabsTest, UnreadableTreeHasNoTabs) {
    std::uint32_t window = addBrowserWindow({"Inbox", "Docs"});
    // The error is on the window's own child list, so nothing below the window can be reached. The
    // caller gets an empty list and no match, not an error.
    desktop.setError(desktop.windowElement(window), "AXChildren", AXError::cannotComplete);

    EXPECT_TRUE(AXTabs::tabs(windowOf(window)).empty());
    EXPECT_EQ(AXTabs::find("Inbox", std::nullopt, windowOf(window)), std::nullopt);
}

TEST_F(AXTabsTest, FindTakesThePositionedCandidateElseTheFirst) {
    std::uint32_t window = addBrowserWindow({"Inbox (3)", "Docs", "Inbox"});
    std::uint32_t report = addBrowserWindow({"Mail", "Quarterly report"});

    EXPECT_EQ(AXTabs::find("Inbox", 3, windowOf(window)), desktop.tabElement(window, 2));
    // Position 2 is Docs, which does not match, so the first candidate is taken: "Inbox (3)" at
    // index 0.
    EXPECT_EQ(AXTabs::find("Inbox", 2, windowOf(window)), desktop.tabElement(window, 0));
    EXPECT_EQ(AXTabs::find("Quarterly report for the board", std::nullopt, windowOf(report)),
              desktop.tabElement(report, 1));
}

TEST_F(AXTabsTest, CloseClosesThePositionedCandidate) {
    std::uint32_t window = addBrowserWindow({"Inbox (3)", "Docs", "Inbox"});
    desktop.clearCalls();

    EXPECT_TRUE(AXTabs::close("Inbox", 3, windowOf(window)));

    // Exactly one press is expected, on the close button of the tab at index 2 and not on the tab
    // itself.
    EXPECT_EQ(pressed(), std::vector<AXElement>{desktop.tabCloseButtonElement(window, 2)});
    EXPECT_EQ(desktop.window(window)->tabs->titles, (std::vector<std::string>{"Inbox (3)", "Docs"}));
}

TEST_F(AXTabsTest, CloseClosesASingleCandidate) {
    std::uint32_t window = addBrowserWindow({"Inbox (3)", "Docs", "Calendar"});

    EXPECT_TRUE(AXTabs::close("Docs", std::nullopt, windowOf(window)));

    EXPECT_EQ(desktop.window(window)->tabs->titles, (std::vector<std::string>{"Inbox (3)", "Calendar"}));
}

// Switching to a neighbouring tab does no harm, closing one loses it: with several tabs that could be the
// one meant and no position among them, nothing is closed.
TEST_F(AXTabsTest, CloseRefusesAnAmbiguousTab) {
    std::uint32_t window = addBrowserWindow({"Inbox (3)", "Docs", "Inbox"});
    desktop.clearCalls();

    EXPECT_FALSE(AXTabs::close("Inbox", std::nullopt, windowOf(window)));
    // Position 2 is Docs, no candidate, so it settles nothing between index 0 and index 2. find
    // takes the first in the same case.
    EXPECT_FALSE(AXTabs::close("Inbox", 2, windowOf(window)));

    EXPECT_TRUE(pressed().empty());
    EXPECT_EQ(desktop.window(window)->tabs->titles.size(), 3u);
}

TEST_F(AXTabsTest, CloseWithoutACloseButtonPressesNothing) {
    std::uint32_t window = addBrowserWindow({"Inbox", "Docs"}, [](auto& shaped) { shaped.tabsHaveCloseButtons = false; });
    desktop.clearCalls();

    // Only one tab matches, so the refusal comes from the missing button alone. The tab must not
    // be pressed in its place.
    EXPECT_FALSE(AXTabs::close("Docs", std::nullopt, windowOf(window)));

    EXPECT_TRUE(pressed().empty());
}

TEST_F(AXTabsTest, CloseReportsAFailedPress) {
    std::uint32_t window = addBrowserWindow({"Inbox", "Docs"});
    // Index 1 is Docs. Its button is there but the press fails, so close has to answer false, and
    // both tabs remain.
    desktop.setError(desktop.tabCloseButtonElement(window, 1), "AXPress", AXError::cannotComplete);

    EXPECT_FALSE(AXTabs::close("Docs", std::nullopt, windowOf(window)));
    EXPECT_EQ(desktop.window(window)->tabs->titles.size(), 2u);
}

}  // namespace
}  // namespace norvale
