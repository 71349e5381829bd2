/*
 * Checks how a flat list of tabs is grouped into browser windows, and what a window then reports
 * about itself. The grouping tests pass mixed tabs through BrowserWindow::windows() and look at
 * window order, tab order and the fields a window takes over from its tabs. The remaining tests
 * build a window directly and ask for its active tab, title and count, including for a window with
 * no tabs.
 */
#include "Tab/BrowserWindow.h"

#include <gtest/gtest.h>

#include <vector>

namespace norvale {
namespace {

const BrowserKind kChrome{"com.google.Chrome", "Chrome", "Google/Chrome", BrowserKind::Family::chromium,
                          "Google Chrome"};
const BrowserKind kSafari{"com.apple.Safari", "Safari", std::nullopt, BrowserKind::Family::webkit, std::nullopt};

// The address is the same non-empty text for each tab, so a test with an empty title knows exactly
// which fallback to expect.
BrowserTab tab(const BrowserKind& browser, std::int64_t windowID, std::string tabID, std::int64_t index,
               std::string title = "Page", bool active = false) {
    return BrowserTab{.browser = browser,
                      .windowID = windowID,
                      .tabID = std::move(tabID),
                      .index = index,
                      .title = std::move(title),
                      .url = "https://example.com/",
                      .isActiveInWindow = active,
                      .windowOrder = 0,
                      .isPrivate = false,
                      .profile = std::nullopt,
                      .googleAccount = std::nullopt,
                      .windowName = std::nullopt};
}

std::vector<std::string> tabIDs(const BrowserWindow& window) {
    std::vector<std::string> ids;
    for (const auto& t : window.tabs) ids.push_back(t.tabID);
    return ids;
}

// Tab b1 lies between the two tabs of window 1, so grouping has to gather tabs that are not
// neighbours: a2 still joins a1, and window 1 stays ahead of window 2.
TEST(BrowserWindowGrouping, WindowsComeInTheOrderTheyFirstAppear) {
    std::vector<BrowserTab> tabs{tab(kChrome, 1, "a1", 1), tab(kChrome, 2, "b1", 1), tab(kChrome, 1, "a2", 2)};
    auto windows = BrowserWindow::windows(tabs);
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[0].id(), "com.google.Chrome|1");
    EXPECT_EQ(tabIDs(windows[0]), (std::vector<std::string>{"a1", "a2"}));
    EXPECT_EQ(windows[1].id(), "com.google.Chrome|2");
}

// Window numbers are unique only within one browser, so the grouping key must hold the browser
// too; by number alone, both tabs would land in one window 7.
TEST(BrowserWindowGrouping, SameWindowNumberInTwoBrowsersMakesTwoWindows) {
    std::vector<BrowserTab> tabs{tab(kChrome, 7, "c", 1), tab(kSafari, 7, "s", 1)};
    auto windows = BrowserWindow::windows(tabs);
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[1].id(), "com.apple.Safari|7");
}

// Two tabs share position 1. "first" precedes "alsoFirst" in the input and must still do so in the
// result, which an unstable sort would not guarantee.
TEST(BrowserWindowGrouping, TabsAreSortedByPositionStably) {
    std::vector<BrowserTab> tabs{tab(kChrome, 1, "third", 3), tab(kChrome, 1, "first", 1),
                                 tab(kChrome, 1, "second", 2), tab(kChrome, 1, "alsoFirst", 1)};
    auto windows = BrowserWindow::windows(tabs);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(tabIDs(windows[0]), (std::vector<std::string>{"first", "alsoFirst", "second", "third"}));
}

// The tab at position 2 is listed first and is neither private nor in a profile. Taking the fields
// before sorting would therefore give a window that is not private and has no profile.
TEST(BrowserWindowGrouping, WindowFieldsComeFromTheFirstTabAfterSorting) {
    auto later = tab(kChrome, 1, "later", 2);
    auto first = tab(kChrome, 1, "first", 1);
    first.isPrivate = true;
    first.profile = Profile{"com.google.Chrome", "Default", "Person 1", std::nullopt};
    std::vector<BrowserTab> tabs{later, first};
    auto window = BrowserWindow::windows(tabs).at(0);
    EXPECT_TRUE(window.isPrivate);
    EXPECT_EQ(window.profile, first.profile);
    EXPECT_EQ(window.browser, kChrome);
    EXPECT_EQ(window.windowID, 1);
}

// Unlike the privacy flag and the profile, the name is searched for through the tabs: those at
// positions 1 and 2 have none, so the one at position 3 supplies it. When no tab has a name, the
// window has none either.
TEST(BrowserWindowGrouping, NameComesFromTheFirstTabThatHasOne) {
    auto one = tab(kChrome, 1, "1", 1);
    auto two = tab(kChrome, 1, "2", 2);
    auto three = tab(kChrome, 1, "3", 3);
    three.windowName = "Research";
    std::vector<BrowserTab> tabs{three, one, two};
    EXPECT_EQ(BrowserWindow::windows(tabs).at(0).name, "Research");

    std::vector<BrowserTab> unnamed{one, two};
    EXPECT_EQ(BrowserWindow::windows(unnamed).at(0).name, std::nullopt);
}

TEST(BrowserWindowGrouping, NoTabsGiveNoWindows) {
    EXPECT_TRUE(BrowserWindow::windows({}).empty());
}

// Skips the grouping, so the tabs stay in the order given and their own window fields are not
// consulted. The window is always a Chrome one, whatever its tabs say.
BrowserWindow windowOf(std::vector<BrowserTab> tabs, std::optional<std::string> name = std::nullopt) {
    return BrowserWindow{.browser = kChrome, .windowID = 1, .profile = std::nullopt, .isPrivate = false,
                         .name = std::move(name), .tabs = std::move(tabs)};
}

// The selected tab wins although it comes second. A window without tabs gives an empty optional,
// so a caller must check the result before reading through it, as the middle line does only
// because its window has tabs.
TEST(BrowserWindow, ActiveIsTheSelectedTabElseTheFirst) {
    auto selected = tab(kChrome, 1, "b", 2, "Selected", true);
    EXPECT_EQ(windowOf({tab(kChrome, 1, "a", 1), selected}).active(), selected);
    EXPECT_EQ(windowOf({tab(kChrome, 1, "a", 1), tab(kChrome, 1, "b", 2)}).active()->tabID, "a");
    EXPECT_EQ(windowOf({}).active(), std::nullopt);
}

// The name is optional so that a case can tell no name from an empty one.
struct TitleCase {
    const char* what;
    std::optional<std::string> name;
    std::string activeTitle;
    bool hasTabs;
    std::string expected;
};

class BrowserWindowTitle : public testing::TestWithParam<TitleCase> {};

TEST_P(BrowserWindowTitle, PrefersTheGivenNameThenTheActiveTab) {
    const auto& row = GetParam();
    std::vector<BrowserTab> tabs;
    // The selected tab is put second, so a title taken from the first tab would show up as
    // "Other".
    if (row.hasTabs) {
        tabs.push_back(tab(kChrome, 1, "a", 1, "Other"));
        tabs.push_back(tab(kChrome, 1, "b", 2, row.activeTitle, true));
    }
    EXPECT_EQ(windowOf(tabs, row.name).title(), row.expected) << row.what;
}

// An empty name still counts as a name and yields an empty title, whereas an empty tab title falls
// through to the tab's address. With neither a name nor a tab the title is empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrowserWindowTitle,
    testing::Values(TitleCase{"named", "Research", "Inbox", true, "Research"},
                    TitleCase{"named with empty text", "", "Inbox", true, ""},
                    TitleCase{"unnamed", std::nullopt, "Inbox", true, "Inbox"},
                    TitleCase{"untitled tab shows its address", std::nullopt, "", true, "https://example.com/"},
                    TitleCase{"no tabs", std::nullopt, "", false, ""}));

// The first tab stands in for a missing selection even when it is untitled: its address is shown,
// and the search does not move on to "Second".
TEST(BrowserWindow, NoSelectedTabTitleIsTheFirstTabs) {
    auto untitled = tab(kChrome, 1, "a", 1, "");
    EXPECT_EQ(windowOf({untitled, tab(kChrome, 1, "b", 2, "Second")}).title(), "https://example.com/");
    EXPECT_EQ(windowOf({tab(kChrome, 1, "a", 1, "First"), tab(kChrome, 1, "b", 2, "Second")}).title(), "First");
}

// Zero takes the plural; only one is singular.
TEST(BrowserWindow, CountUsesPluralForms) {
    EXPECT_EQ(windowOf({tab(kChrome, 1, "a", 1)}).count(), "1 tab");
    EXPECT_EQ(windowOf({tab(kChrome, 1, "a", 1), tab(kChrome, 1, "b", 2)}).count(), "2 tabs");
    EXPECT_EQ(windowOf({}).count(), "0 tabs");
}

}  // namespace
}  // namespace norvale
