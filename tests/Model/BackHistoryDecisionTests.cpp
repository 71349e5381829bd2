// The back history's list rules, without a desktop: pushing, tab resolution and the end of a burst.

#include "Model/BackHistory.h"

#include <gtest/gtest.h>

namespace norvale::testing {
namespace {

// The key of such a place is pid, number and tab, so window(1, 10) reads "1|10|" with the last
// part empty until a tab is set. The time is left at its default, which the burst test reads as 0.
Place window(int pid, std::uint32_t number, std::string title = "") {
    return Place{.pid = pid, .bundleID = "com.google.Chrome", .appName = "Chrome", .windowID = number,
                 .windowTitle = std::move(title)};
}

std::vector<std::string> keys(const std::vector<Place>& places) {
    std::vector<std::string> result;
    for (const auto& place : places) result.push_back(place.key());
    return result;
}

// An identifier the registry does not know still yields a usable browser kind, carrying just that
// identifier.
BrowserTab activeTab(std::string bundleID, std::string tabID, std::string title, bool active = true) {
    BrowserRegistry registry;
    return BrowserTab{.browser = registry.kind(bundleID).value_or(BrowserKind{.bundleID = bundleID}),
                      .windowID = 1,
                      .tabID = std::move(tabID),
                      .index = 1,
                      .title = std::move(title),
                      .url = "https://a.test/",
                      .isActiveInWindow = active};
}

TEST(BackHistoryDecisions, PushingAKnownPlaceMovesItToTheTop) {
    // Places are matched by key, not by title: the pushed one is titled "new", replaces the
    // untitled entry and moves to the front.
    auto places = BackHistory::pushed({window(1, 10), window(2, 20), window(3, 30)}, window(2, 20, "new"));
    EXPECT_EQ(keys(places), (std::vector<std::string>{"2|20|", "1|10|", "3|30|"}));
    EXPECT_EQ(places.front().windowTitle, "new");
}

TEST(BackHistoryDecisions, TheSixtyFirstPlaceDropsTheOldest) {
    std::vector<Place> places;
    // Number 1 is pushed first and so sits last; the 61st push drops it and leaves 61 down to 2,
    // sixty places.
    for (std::uint32_t number = 1; number <= 61; ++number) places = BackHistory::pushed(places, window(1, number));
    ASSERT_EQ(places.size(), BackHistory::limit);
    EXPECT_EQ(places.front().key(), "1|61|");
    EXPECT_EQ(places.back().key(), "1|2|");
}

TEST(BackHistoryDecisions, ABrowserPlaceGetsTheActiveTabItsWindowTitleBeginsWith) {
    struct Case {
        std::string name;
        BrowserTab tab;
        bool resolves;
    };
    // "Mail" begins "Mail - Google Chrome", while "Google" only occurs further in. An empty title
    // is a prefix of every text, so it needs a rule of its own.
    const Case cases[] = {
        {"active tab, title a prefix", activeTab("com.google.Chrome", "m", "Mail"), true},
        {"not the active tab", activeTab("com.google.Chrome", "m", "Mail", false), false},
        {"another browser", activeTab("com.brave.Browser", "m", "Mail"), false},
        {"empty title", activeTab("com.google.Chrome", "m", ""), false},
        {"title not at the start", activeTab("com.google.Chrome", "m", "Google"), false},
    };
    BrowserRegistry registry;
    for (const auto& c : cases) {
        // Resolving changes the list in place and returns whether it did so, hence a new list for
        // each case.
        std::vector<Place> places{window(1, 10, "Mail - Google Chrome")};
        EXPECT_EQ(BackHistory::resolved(places, {c.tab}, registry), c.resolves) << c.name;
        EXPECT_EQ(places.front().tab.has_value(), c.resolves) << c.name;
    }
}

TEST(BackHistoryDecisions, PlacesOfOtherAppsOrWithATabOrUntitledStayAsTheyAre) {
    BrowserRegistry registry;
    auto tab = activeTab("com.google.Chrome", "m", "Mail");
    // Each place fails one condition: this one has the matching title but belongs to no browser,
    // the next has no title, and the third keeps the tab "x" it already had.
    Place notes{.pid = 1, .bundleID = "com.example.Notes", .windowID = 10u, .windowTitle = "Mail"};
    Place untitled = window(2, 20);
    Place withTab = window(3, 30, "Mail");
    withTab.tab = activeTab("com.google.Chrome", "x", "Other");
    std::vector<Place> places{notes, untitled, withTab};
    EXPECT_FALSE(BackHistory::resolved(places, {tab}, registry));
    EXPECT_EQ(keys(places), (std::vector<std::string>{"1|10|", "2|20|", "3|30|com.google.Chrome|x"}));
}

TEST(BackHistoryDecisions, APlaceThatGotItsTabDropsALaterPlaceWithTheSameKey) {
    BrowserRegistry registry;
    auto tab = activeTab("com.google.Chrome", "m", "Mail");
    // At first the keys differ, "1|10|" and "1|10|com.google.Chrome|m". Once the first place gets
    // its tab they are equal, and the one nearer the top stays.
    Place older = window(1, 10, "Mail - Google Chrome");
    older.tab = tab;
    std::vector<Place> places{window(1, 10, "Mail - Google Chrome"), window(2, 20), older};
    EXPECT_TRUE(BackHistory::resolved(places, {tab}, registry));
    EXPECT_EQ(keys(places), (std::vector<std::string>{"1|10|com.google.Chrome|m", "2|20|"}));
}

TEST(BackHistoryDecisions, TheEndOfABurstPutsThePlaceReachedOnTopWithAFreshTime) {
    // The cursor counts from 0, so 2 means window 30. It moves to the front with time 500; the
    // others keep their order and times.
    BackHistory::Burst burst{.places = {window(1, 10), window(2, 20), window(3, 30), window(4, 40)}, .cursor = 2};
    auto places = BackHistory::endOfBurst(burst, 500);
    EXPECT_EQ(keys(places), (std::vector<std::string>{"3|30|", "1|10|", "2|20|", "4|40|"}));
    EXPECT_EQ(places.front().at, 500);
    EXPECT_EQ(places[1].at, 0);

    // With four places, 4 lies past the end, and the list comes back in its old order.
    burst.cursor = 4;
    EXPECT_EQ(keys(BackHistory::endOfBurst(burst, 500)),
              (std::vector<std::string>{"1|10|", "2|20|", "3|30|", "4|40|"}));
}

}  // namespace
}  // namespace norvale::testing
