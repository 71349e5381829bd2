// The switcher's cards over the real panel model: its ranking, titles, labels, search and pins.

#include "Panel/PanelModelFixture.h"
#include "Switcher/SwitcherCards.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace norvale {
namespace {

using Strings = std::vector<std::string>;

class SwitcherCardsPanelTest : public testing::PanelModelFixture {
protected:
    // Gives the real model three browser windows with one tab each.
    SwitcherCardsPanelTest() {
        showTabs({tab("1", "One", 1), tab("2", "Two", 2), tab("3", "Three", 3)});
        // The second window is in front.
        history.push(Place{.pid = 10, .bundleID = chrome.bundleID, .appName = "Chrome", .tab = store.tabs()[1]});
    }

    Strings cardIDs() const {
        Strings ids;
        for (const auto& card : switcher.cards()) ids.push_back(card.id());
        return ids;
    }

    // Reads the model anew on each filter, so a pin added by a test after this point is still
    // seen.
    SwitcherCards cards{SwitcherCards::Source::of(*model)};
    WindowSwitcherModel switcher;
};

// Window 2 is in front and window 1 behind it. The pin moves window 3 ahead of both, so the start
// card keeps its window but sits at index 2.
TEST_F(SwitcherCardsPanelTest, PinnedWindowsComeFirstAndTheSwitcherStartsBehindTheFrontWindow) {
    ASSERT_TRUE(pins.toggleWindow(PinnedWindow{.key = "window|com.google.Chrome|3", .appName = "Chrome",
                                               .isBrowserWindow = true},
                                  "Three", "Chrome", std::nullopt));
    // A query of only spaces lists all windows, just as an empty one would.
    switcher.setQuery(" ");
    cards.filter(switcher);
    EXPECT_EQ(cardIDs(), (Strings{"window|com.google.Chrome|3", "window|com.google.Chrome|2", "window|com.google.Chrome|1"}));
    EXPECT_EQ(cards.startID, "window|com.google.Chrome|1");
    EXPECT_EQ(switcher.selection(), 2);
    const auto& first = switcher.cards()[0];
    EXPECT_EQ(first.title, "Three");
    EXPECT_EQ(first.detail, "Chrome");
    EXPECT_EQ(first.pin, 1);
    EXPECT_EQ(switcher.cards()[1].pin, std::nullopt);
}

// The panel's own search does the matching here, and it finds "Three" from a lower-case query.
TEST_F(SwitcherCardsPanelTest, TypingListsThePanelsMatches) {
    switcher.setQuery("three");
    cards.filter(switcher);
    EXPECT_EQ(cardIDs(), (Strings{"window|com.google.Chrome|3"}));
    EXPECT_EQ(switcher.selection(), 0);
}

}  // namespace
}  // namespace norvale
