/*
 * Checks how the switcher's cards get their order, texts, pin numbers and start card. FakePanel
 * stands in for the panel model: its source() hands SwitcherCards a set of callbacks that read the
 * fake's fields. The static helpers are tested with tables, then arranged() and filter() put them
 * together, the latter writing cards, selection and scroll offset into a WindowSwitcherModel.
 * Windows are compared by id, the string that also links a pin to its window.
 */
#include "Switcher/SwitcherCards.h"

#include "Model/AppWindow.h"
#include "Model/Pin.h"
#include "Tab/BrowserWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace norvale {
namespace {

using Item = PanelModel::Item;

const BrowserKind chrome{.bundleID = "com.google.Chrome", .name = "Chrome", .family = BrowserKind::Family::chromium};
const Profile work{.browser = "com.google.Chrome", .directory = "Profile 1", .name = "Work"};

// The id is built from the browser and the window number, as in "window|com.google.Chrome|1". Pins
// refer to it by that text.
Item browserWindow(std::int64_t windowID, std::optional<Profile> profile = std::nullopt, bool isPrivate = false) {
    return Item{BrowserWindow{.browser = chrome, .windowID = windowID, .profile = profile, .isPrivate = isPrivate}};
}

// The title is not part of the id, so two items with the same number count as one window even when
// their titles differ.
Item appWindow(std::uint32_t number, std::string title = "Notes") {
    return Item{AppWindow{.pid = 400, .bundleID = "com.apple.TextEdit", .appName = "TextEdit", .title = std::move(title),
                          .windowID = number}};
}

// An empty key makes a window pin that is linked to no window. It matches nothing but still takes
// up a pin number.
Pin windowPin(std::optional<std::string> key) {
    return Pin{.id = Uuid::random(), .browser = "com.google.Chrome", .title = "a window", .window = PinnedWindow{.key = key}};
}

Pin tabPin() { return Pin{.id = Uuid::random(), .browser = "com.google.Chrome", .url = "https://example.org/", .title = "tab"}; }

std::vector<std::string> idsOf(const std::vector<Item>& items) {
    std::vector<std::string> ids;
    for (const Item& item : items) ids.push_back(item.id());
    return ids;
}

// The panel model as far as the cards need it: a ranking, a search, texts and pins.
struct FakePanel {
    WindowRanking::SwitcherList windows;
    std::vector<Item> matches;
    // Keeps each query as it was passed, so a test can tell that the search was not asked at all.
    std::vector<std::string> queries;
    std::vector<Pin> pins;
    bool severalProfiles = false;

    // The callbacks hold a pointer to this panel, so it must outlive the cards and stay where it
    // is. They read the fields when called, which lets a test change the windows after the cards
    // are made.
    SwitcherCards::Source source() {
        return {
            .windows = [this] { return windows; },
            .matching =
                [this](std::string_view query) {
                    queries.emplace_back(query);
                    return matches;
                },
            .title = [](const Item& item) { return "title of " + item.id(); },
            .host = [](const Item& item) { return item.as<AppWindow>() ? item.as<AppWindow>()->appName + " · Minimized" : ""; },
            .label =
                [this](const BrowserKind& browser, const std::optional<Profile>& profile, bool isPrivate) {
                    // Private comes before the profile, so a private window is labelled as such
                    // even with several profiles.
                    if (isPrivate) return std::string("Incognito");
                    if (profile && severalProfiles) return profile->name;
                    return browser.name;
                },
            .pins = [this]() -> const std::vector<Pin>& { return pins; },
        };
    }
};

// A label equal to the browser's name would only repeat it, so it is left out; a different one
// follows the name after a middle dot.
TEST(SwitcherCards, BrowserDetailSaysMoreOnlyWhenTheLabelDoes) {
    EXPECT_EQ(SwitcherCards::browserDetail("Chrome", "Chrome"), "Chrome");
    EXPECT_EQ(SwitcherCards::browserDetail("Chrome", "Work"), "Chrome \u00B7 Work");
    EXPECT_EQ(SwitcherCards::browserDetail("Chrome", "Incognito"), "Chrome \u00B7 Incognito");
}

// Browser windows take their detail from the browser's name and the label, and other apps' windows
// take the host text as it is. The same profile shows "Work" only when there are several profiles.
TEST(SwitcherCards, ACardTakesItsTextsFromThePanel) {
    struct Case {
        const char* what;
        Item item;
        bool severalProfiles;
        std::string detail;
    };
    const Case cases[] = {
        {"a browser with one profile", browserWindow(1, work), false, "Chrome"},
        {"a browser with several profiles", browserWindow(1, work), true, "Chrome · Work"},
        {"a private window", browserWindow(2, std::nullopt, true), true, "Chrome · Incognito"},
        {"another app's window", appWindow(7), false, "TextEdit · Minimized"},
    };
    for (const Case& c : cases) {
        FakePanel panel;
        panel.severalProfiles = c.severalProfiles;
        SwitcherCards cards(panel.source());
        auto card = cards.card(c.item);
        EXPECT_EQ(card.detail, c.detail) << c.what;
        EXPECT_EQ(card.title, "title of " + c.item.id()) << c.what;
        EXPECT_EQ(card.id(), c.item.id()) << c.what;
        EXPECT_EQ(card.pin, std::nullopt) << c.what;
    }
}

// The number is the place in the whole pin list: two tab pins come first, so the window gets 3 and
// not 1.
TEST(SwitcherCards, ACardsPinNumberCountsTabPinsToo) {
    FakePanel panel;
    panel.pins = {tabPin(), tabPin(), windowPin("window|com.google.Chrome|1")};
    SwitcherCards cards(panel.source());
    EXPECT_EQ(cards.card(browserWindow(1)).pin, 3);
    EXPECT_EQ(cards.card(browserWindow(2)).pin, std::nullopt);
}

// Counts from 1 over all pins and stops at the first with the window's id. Tab pins, pins of other
// windows and unlinked window pins are passed over but counted, so the fourth case gives 2.
TEST(SwitcherCards, PinNumberTable) {
    const std::string a = "window|com.google.Chrome|1";
    const std::string b = "app|com.apple.TextEdit|7";
    struct Case {
        const char* what;
        std::vector<Pin> pins;
        std::string id;
        std::optional<int> number;
    };
    const Case cases[] = {
        {"no pins", {}, a, std::nullopt},
        {"the first pin", {windowPin(a)}, a, 1},
        {"after a tab pin and another window", {tabPin(), windowPin(b), windowPin(a)}, a, 3},
        {"a window pin not linked to a window", {windowPin(std::nullopt), windowPin(a)}, a, 2},
        {"two pins of one window: the first", {windowPin(b), windowPin(a), windowPin(a)}, a, 2},
        {"another window", {windowPin(b)}, a, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(SwitcherCards::pinNumber(c.id, c.pins), c.number) << c.what;
}

// When the front window leads the list, the start is the second entry, as the user is already in
// the first. With a single window there is nothing behind it, so that one is taken. When the front
// window is not first, the first entry is already a different window and is the start.
TEST(SwitcherCards, StartsOnTheWindowBehindTheFrontOne) {
    std::vector<Item> one = {browserWindow(1)};
    std::vector<Item> two = {browserWindow(1), appWindow(7)};
    EXPECT_EQ(SwitcherCards::startOf({}, true), std::nullopt);
    EXPECT_EQ(SwitcherCards::startOf(one, true), "window|com.google.Chrome|1");
    EXPECT_EQ(SwitcherCards::startOf(two, true), "app|com.apple.TextEdit|7");
    EXPECT_EQ(SwitcherCards::startOf(two, false), "window|com.google.Chrome|1");
}

// Pinned windows come first in the order of the pins, then the rest in their ranking. With a, b,
// c, d and the pins b, a tab, a, the result is b, a, c, d. Each window appears once, however often
// it is pinned or listed, and a pin whose window is not open adds no row.
TEST(SwitcherCards, PinnedFirstTable) {
    const Item a = browserWindow(1), b = browserWindow(2), c = appWindow(7), d = appWindow(8);
    struct Case {
        const char* what;
        std::vector<Item> items;
        std::vector<Pin> pins;
        std::vector<std::string> ids;
    };
    const Case cases[] = {
        {"no pins keep the ranking", {a, b, c}, {}, {a.id(), b.id(), c.id()}},
        {"tab pins keep the ranking", {a, b, c}, {tabPin()}, {a.id(), b.id(), c.id()}},
        {"pins without a window key keep the ranking", {a, b}, {windowPin(std::nullopt)}, {a.id(), b.id()}},
        {"pins B, A come first as B, A", {a, b, c, d}, {windowPin(b.id()), tabPin(), windowPin(a.id())},
         {b.id(), a.id(), c.id(), d.id()}},
        {"a pinned window that is not open does not appear", {a, b}, {windowPin("app|com.apple.Mail|3"), windowPin(b.id())},
         {b.id(), a.id()}},
        {"two pins of one window list it once", {a, b, c}, {windowPin(c.id()), windowPin(a.id()), windowPin(c.id())},
         {c.id(), a.id(), b.id()}},
        {"a window listed twice: the first counts", {a, c, appWindow(7, "Later")}, {windowPin(c.id())}, {c.id(), a.id()}},
        {"no windows", {}, {windowPin(a.id())}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(idsOf(SwitcherCards::pinnedFirst(c.items, c.pins)), c.ids) << c.what;
}

// The table compares ids, which are equal for both rows, so it cannot tell which was kept. The
// titles can.
TEST(SwitcherCards, PinnedFirstKeepsTheFirstOfTwoRowsOfOneWindow) {
    const Item first = appWindow(7, "First"), second = appWindow(7, "Second");
    auto arranged = SwitcherCards::pinnedFirst({browserWindow(1), first, second}, std::vector<Pin>{windowPin(first.id())});
    ASSERT_EQ(arranged.size(), 2u);
    EXPECT_EQ(arranged[0].as<AppWindow>()->title, "First");
}

// The start is taken from the ranking before the pins are moved up. Taken from the finished list,
// it would be the front window, which stands second there.
TEST(SwitcherCards, ArrangedPutsPinsFirstAndStillStartsBehindTheFrontWindow) {
    FakePanel panel;
    const Item front = browserWindow(1), behind = appWindow(7), pinned = appWindow(8);
    panel.windows = {.items = {front, behind, pinned}, .frontIsFirst = true};
    panel.pins = {windowPin(pinned.id())};
    SwitcherCards cards(panel.source());
    EXPECT_EQ(idsOf(cards.arranged()), (std::vector<std::string>{pinned.id(), front.id(), behind.id()}));
    EXPECT_EQ(cards.startID, behind.id());

    // arranged() also sets startID, so an empty list has to clear the value left by the call
    // before.
    panel.windows = {};
    cards.arranged();
    EXPECT_EQ(cards.startID, std::nullopt);
}

class SwitcherCardsFilter : public ::testing::Test {
protected:
    // The offset and selection are given values other than zero, as if left from earlier use, so
    // the tests can see that filter() sets them anew. Three columns and one row hold all three
    // windows, so nothing needs to scroll.
    SwitcherCardsFilter() {
        panel.windows = {.items = {front, behind, pinned}, .frontIsFirst = true};
        panel.pins = {windowPin(pinned.id())};
        model.setColumns(3);
        model.setRows(1);
        model.setRowsShown(1);
        model.setOffset(120);
        model.setSelection(2);
    }

    std::vector<std::string> cardIDs() const {
        std::vector<std::string> ids;
        for (const auto& card : model.cards()) ids.push_back(card.id());
        return ids;
    }

    const Item front = browserWindow(1), behind = appWindow(7), pinned = appWindow(8);
    // Must stay declared before `cards`, which is built from this panel's source.
    FakePanel panel;
    SwitcherCards cards{panel.source()};
    WindowSwitcherModel model;
};

// The query reaches the search with its outer spaces; trimming only decides whether there is
// anything to search for.
TEST_F(SwitcherCardsFilter, ATypedQueryListsTheMatchesAsTypedAndPicksTheFirst) {
    panel.matches = {behind};
    model.setQuery(" notes ");
    cards.filter(model);
    EXPECT_EQ(panel.queries, (std::vector<std::string>{" notes "}));
    EXPECT_EQ(cardIDs(), (std::vector<std::string>{behind.id()}));
    EXPECT_EQ(model.cards()[0].pin, std::nullopt);
    EXPECT_EQ(model.selection(), 0);
    EXPECT_EQ(model.offset(), 0);
}

// Tabs count as blank as well. The search is not asked, and the selection lands on the start card
// at index 2 rather than on the first card.
TEST_F(SwitcherCardsFilter, AQueryOfSpacesListsTheArrangedWindowsFromTheStartCard) {
    model.setQuery(" \t ");
    cards.filter(model);
    EXPECT_TRUE(panel.queries.empty());
    EXPECT_EQ(cardIDs(), (std::vector<std::string>{pinned.id(), front.id(), behind.id()}));
    EXPECT_EQ(model.cards()[0].pin, 1);
    EXPECT_EQ(model.selection(), 2) << "the window behind the front one";
    EXPECT_EQ(cards.startID, behind.id());
    EXPECT_EQ(model.offset(), 0);
}

// The selection goes back to 0 although no card is there, so picked() has to report nothing
// instead of relying on the index.
TEST_F(SwitcherCardsFilter, NoMatchesLeaveNoCards) {
    model.setQuery("zzz");
    cards.filter(model);
    EXPECT_TRUE(model.cards().empty());
    EXPECT_EQ(model.selection(), 0);
    EXPECT_EQ(model.picked(), std::nullopt);
}

TEST_F(SwitcherCardsFilter, TheGridScrollsToThePickedCard) {
    // 9 windows in 3 columns, 1 of 3 rows shown; seven pins put the start card last.
    std::vector<Item> many;
    for (std::uint32_t number = 0; number < 9; ++number) many.push_back(appWindow(number));
    panel.windows = {.items = many, .frontIsFirst = true};
    // Removes the pin from the fixture's constructor, which names one of these nine windows and
    // would put it ahead of its turn.
    panel.pins.clear();
    // Windows 0 and 1 stay unpinned: they are the front one and the one behind it. The seven
    // pinned ones move ahead, which leaves window 1 at index 8.
    for (std::size_t position = 2; position < 9; ++position) panel.pins.push_back(windowPin(many[position].id()));
    // Has to be set before filter(), which works out the scroll from it. Index 8 in 3 columns is
    // row 2 counted from 0, below the single row shown.
    model.setRows(3);
    model.setQuery("");
    cards.filter(model);
    EXPECT_EQ(model.selection(), 8);
    EXPECT_EQ(model.offset(), 434);
}

}  // namespace
}  // namespace norvale
