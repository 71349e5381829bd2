// The panel model's decisions: stepping with wrap-around, hit-testing the list's bands, the window
// ranking and the recency order of other apps' windows, and which accounts a scope word names.

#include "Panel/PanelModel.h"
#include "Panel/WindowRanking.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace norvale {
namespace {

using Item = PanelModel::Item;
using Strings = std::vector<std::string>;

// The rank of a window that no place in the history names. It is the largest value of the type, so
// an ascending order by rank leaves such windows behind the ranked ones.
constexpr std::int64_t unranked = std::numeric_limits<std::int64_t>::max();

const BrowserKind chrome{.bundleID = "com.google.Chrome", .name = "Chrome", .family = BrowserKind::Family::chromium};

// Plain modulo isn't enough here. From row 1 a step of -8 reaches -7, for which C++'s % gives -1
// over three rows, and the wrapped row is 2. From no selection, -1 with a step of -1 would wrap to
// row 1, yet the last row is expected, so the unselected state needs a case of its own. A count of
// zero has to be caught before any division.
TEST(PanelStep, WrapsAtBothEndsAndStartsFromNoSelection) {
    struct Case {
        std::int64_t selection;
        std::int64_t delta;
        std::size_t count;
        std::int64_t expected;
    };
    const Case cases[] = {
        {2, 1, 3, 0},    // past the last row to the first
        {0, -1, 3, 2},   // before the first row to the last
        {-1, -1, 3, 2},  // nothing selected: a backward step selects the last row
        {-1, 0, 3, 2},   // ... and so does a step of nothing
        {-1, 1, 3, 0},   // ... a forward step the first
        {1, 7, 3, 2},    // several times round
        {1, -8, 3, 2},
        {5, 0, 0, 5},    // no rows: nothing changes
        {-1, 1, 0, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PanelModel::stepped(c.selection, c.delta, c.count), c.expected)
            << "from " << c.selection << " by " << c.delta << " over " << c.count;
    }
}

// Builds a section of the given number of rows. ShowAllWindows items fill it because they need
// only a number, with no tab or window behind them.
PanelModel::Section section(std::string id, std::size_t rows) {
    PanelModel::Section made{.id = std::move(id)};
    for (std::size_t row = 0; row < rows; ++row) made.items.emplace_back(Item::ShowAllWindows{std::int64_t(row)});
    return made;
}

// Bands include their top edge and exclude their bottom one: row 0 covers 26 up to 70, row 1
// covers 70 up to 114, the second header 114 up to 148, and row 2 148 up to 192. Row numbers run
// on across sections and headers take none, so the second section's only row is 2.
TEST(PanelHitTest, FindsRowsBetweenHeaderBands) {
    // One section of two rows, then one of a single row: 26 points of header, two rows of 44, a header of
    // 34, one more row.
    const std::vector<PanelModel::Section> sections = {section("first", 2), section("second", 1)};
    struct Case {
        double y;
        std::optional<std::size_t> row;
    };
    const Case cases[] = {
        {-1, std::nullopt}, {0, std::nullopt}, {25.9, std::nullopt}, {26, 0},   {69.9, 0},
        {70, 1},            {113.9, 1},        {114, std::nullopt},  {147.9, std::nullopt},
        {148, 2},           {191.9, 2},        {192, std::nullopt},  {1000, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(PanelModel::rowAt(sections, c.y), c.row) << "y " << c.y;
    // With no sections, even a point that would lie in a first row finds nothing.
    EXPECT_EQ(PanelModel::rowAt({}, 30), std::nullopt);
}

// The id is used for the window and for its one tab, so a place made by browserPlace with the same
// id names this window.
BrowserWindow browserWindow(std::int64_t id) {
    BrowserTab tab{.browser = chrome, .windowID = id, .tabID = "t" + std::to_string(id), .index = 1,
                   .title = "tab", .url = "https://example.com/"};
    return BrowserWindow{.browser = chrome, .windowID = id, .tabs = {tab}};
}

// The number decides the row id: a window with number 7 is "app|com.example.Notes|7", one without
// a number falls back to its index and becomes "app|com.example.Notes|i1".
AppWindow appWindow(std::int32_t pid, std::optional<std::uint32_t> number, std::string title) {
    return AppWindow{.pid = pid, .bundleID = "com.example.Notes", .appName = "Notes", .title = std::move(title),
                     .windowID = number, .index = 1};
}

// A place without a tab, which makes it the place of an app window. It names its window by number,
// or by title when the number is absent.
Place appPlace(std::int32_t pid, std::optional<std::uint32_t> number, std::string title) {
    return Place{.pid = pid, .appName = "Notes", .windowID = number, .windowTitle = std::move(title)};
}

// The tab makes this a browser place, and the tab's window id is what names the window. The pid 10
// and window number 900 are the process's own figures, which PlacesNameOnlyTheirOwnKindOfWindow
// gives to an app window as well.
Place browserPlace(std::int64_t windowID) {
    BrowserTab tab{.browser = chrome, .windowID = windowID, .tabID = "t" + std::to_string(windowID), .index = 1};
    return Place{.pid = 10, .bundleID = chrome.bundleID, .appName = "Chrome", .windowID = 900, .tab = tab};
}

Strings rowIDs(const std::vector<WindowRanking::Ranked>& ranked) {
    Strings ids;
    for (const auto& entry : ranked) ids.push_back(entry.item.id());
    return ids;
}
std::vector<std::int64_t> ranks(const std::vector<WindowRanking::Ranked>& ranked) {
    std::vector<std::int64_t> result;
    for (const auto& entry : ranked) result.push_back(entry.rank);
    return result;
}

// With nothing to rank by, the input order stands: browser window 2 stays ahead of 1, and browser
// windows come before app windows.
TEST(PanelRanking, EmptyHistoryKeepsBrowserWindowsThenAppWindowsInIndexOrder) {
    const std::vector<BrowserWindow> windows = {browserWindow(2), browserWindow(1)};
    const std::vector<AppWindow> apps = {appWindow(50, 7, "Groceries"), appWindow(50, 8, "Ideas")};
    auto ranked = WindowRanking::ranked(windows, apps, {});
    EXPECT_EQ(rowIDs(ranked), (Strings{"window|com.google.Chrome|2", "window|com.google.Chrome|1",
                                       "app|com.example.Notes|7", "app|com.example.Notes|8"}));
    EXPECT_EQ(ranks(ranked), (std::vector<std::int64_t>{unranked, unranked, unranked, unranked}));
}

// Places run from newest to oldest, and the first one that names a window sets its rank. "Ideas"
// appears at 0 and 4 and gets 0, browser window 3 appears at 1 and 5 and gets 1. Windows that were
// never visited follow in input order, browser windows first.
TEST(PanelRanking, TheNewestPlaceOfAWindowDecidesItsRank) {
    const std::vector<BrowserWindow> windows = {browserWindow(1), browserWindow(2), browserWindow(3)};
    const std::vector<AppWindow> apps = {appWindow(50, 7, "Groceries"), appWindow(50, 8, "Ideas"),
                                         appWindow(60, std::nullopt, "Draft")};
    const std::vector<Place> places = {
        appPlace(50, 8, "Ideas"),           // 0
        browserPlace(3),                    // 1: the last window in the index ranks ahead of the others
        appPlace(60, std::nullopt, "Draft"),  // 2: by title, for a place without a window number
        browserPlace(1),                    // 3
        appPlace(50, 8, "Ideas"),           // 4: an older place of a window ranked already
        browserPlace(3),                    // 5
    };
    auto ranked = WindowRanking::ranked(windows, apps, places);
    EXPECT_EQ(rowIDs(ranked), (Strings{"app|com.example.Notes|8", "window|com.google.Chrome|3", "app|com.example.Notes|i1",
                                       "window|com.google.Chrome|1", "window|com.google.Chrome|2",
                                       "app|com.example.Notes|7"}));
    EXPECT_EQ(ranks(ranked), (std::vector<std::int64_t>{0, 1, 2, 3, unranked, unranked}));
}

TEST(PanelRanking, AWindowTitledLikeAWindowNumberIsNotRankedByThatNumber) {
    // The place of window number 42 must not rank a window whose title is "42".
    const std::vector<AppWindow> apps = {appWindow(50, std::nullopt, "42"), appWindow(50, 42, "Report")};
    // The numbered window moves ahead of the one listed before it, which shows that the place was
    // matched by number and that the title "42" stayed unranked.
    auto ranked = WindowRanking::ranked({}, apps, std::vector<Place>{appPlace(50, 42, "Report")});
    EXPECT_EQ(rowIDs(ranked), (Strings{"app|com.example.Notes|42", "app|com.example.Notes|i1"}));
    EXPECT_EQ(ranks(ranked), (std::vector<std::int64_t>{0, unranked}));

    auto byRecency = WindowRanking::byRecency(apps, std::vector<Place>{appPlace(50, 42, "Report")});
    EXPECT_EQ(byRecency.front().windowID, std::optional<std::uint32_t>(42));
    // A place that matches no window must leave the order exactly as it was.
    auto untouched = WindowRanking::byRecency(apps, std::vector<Place>{appPlace(50, std::nullopt, "Other")});
    EXPECT_EQ(untouched, apps);
}

// A title alone can't tell these two windows apart, so the single place ranks both 0. Equal ranks
// must keep the input order, or the rows could swap between two builds.
TEST(PanelRanking, AppWindowsSharingATitleWithoutNumbersShareARankAndKeepTheirOrder) {
    std::vector<AppWindow> apps = {appWindow(50, std::nullopt, "Untitled"), appWindow(50, std::nullopt, "Untitled")};
    // Without numbers the row ids come from the index, so the second window needs its own to get
    // "i2" instead of a second "i1".
    apps[1].index = 2;
    auto ranked = WindowRanking::ranked({}, apps, std::vector<Place>{appPlace(50, std::nullopt, "Untitled")});
    EXPECT_EQ(rowIDs(ranked), (Strings{"app|com.example.Notes|i1", "app|com.example.Notes|i2"}));
    EXPECT_EQ(ranks(ranked), (std::vector<std::int64_t>{0, 0}));
}

TEST(PanelRanking, PlacesNameOnlyTheirOwnKindOfWindow) {
    // A browser place names no app window of the browser's process, and an app place no browser window.
    const std::vector<BrowserWindow> windows = {browserWindow(1)};
    // Same pid and window number as the browser place carries, so only the place's tab keeps this
    // window from being ranked by it.
    const std::vector<AppWindow> apps = {appWindow(10, 900, "Chrome window")};
    auto ranked = WindowRanking::ranked(windows, apps, std::vector<Place>{browserPlace(1), appPlace(10, 1, "")});
    EXPECT_EQ(ranks(ranked), (std::vector<std::int64_t>{0, unranked}));
}

// The browser place is newest but names no app window, so "Draft" leads by its title and "Ideas"
// follows by its number. "Groceries" has no place and goes last.
TEST(AppWindowsByRecency, NewestAppPlaceFirstSkippingBrowserPlaces) {
    const std::vector<AppWindow> apps = {appWindow(50, 7, "Groceries"), appWindow(50, 8, "Ideas"),
                                         appWindow(60, std::nullopt, "Draft")};
    const std::vector<Place> places = {browserPlace(1), appPlace(60, std::nullopt, "Draft"), appPlace(50, 8, "Ideas")};
    auto sorted = WindowRanking::byRecency(apps, places);
    Strings titles;
    for (const auto& window : sorted) titles.push_back(window.title);
    EXPECT_EQ(titles, (Strings{"Draft", "Ideas", "Groceries"}));
}

// A scope word must begin something: the address, the name, a later word of the name, or the name
// with its spaces removed. "johnd" begins "johndoe", while "oe" only ends a word and "works" is
// longer than "Work". Case is ignored but accents are not, so "caf" names "Café" and "cafe"
// doesn't.
TEST(ScopeWordNamesAccount, ByAddressNameSquashedNameOrALaterWord) {
    const Profile work{"com.google.Chrome", "Profile 1", "Work", std::nullopt};
    const Profile john{"com.google.Chrome", "Profile 2", "John Doe", std::nullopt};
    const Profile cafe{"com.google.Chrome", "Profile 3", "Café", std::nullopt};
    const Account workChip{chrome, work, std::nullopt};
    const Account johnChip{chrome, john, std::nullopt};
    const Account ann{chrome, work, GoogleAccount{"ann@example.com", 0}};
    const Account cafeChip{chrome, cafe, std::nullopt};
    struct Case {
        const char* scope;
        const Account& account;
        bool names;
    };
    const Case cases[] = {
        {"wo", workChip, true},   {"work", workChip, true}, {"works", workChip, false},
        {"john", johnChip, true}, {"doe", johnChip, true},  {"johnd", johnChip, true},
        {"oe", johnChip, false},  {"ann@", ann, true},      {"ann", ann, true},
        {"example", ann, false},  {"caf", cafeChip, true},  {"cafe", cafeChip, false},
        {"zz", workChip, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PanelModel::names(c.scope, c.account), c.names) << c.scope << " / " << c.account.name();
    }
}

}  // namespace
}  // namespace norvale
