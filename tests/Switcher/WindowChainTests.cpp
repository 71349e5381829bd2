/*
 * Checks how the switcher's window order is built and used. The static functions are tried with
 * plain values: merging a ranking into an old order, seeding an order from window numbers, and
 * pairing rows with screen windows. The scope tests run the whole path on a WindowChain whose
 * inputs are closures over the fixture's vectors, so a test fills those first, calls scope(), then
 * reads order, display, stops and current. The last test reads windows from the simulated desktop.
 */
#include "Switcher/WindowChain.h"

#include "Model/AppWindow.h"
#include "Model/Place.h"
#include "Tab/BrowserWindow.h"
#include "Platform/DesktopFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <map>
#include <string>
#include <vector>

namespace norvale {
namespace {

using Item = PanelModel::Item;
using Ids = std::vector<std::string>;

const BrowserKind chrome{.bundleID = "com.google.Chrome", .name = "Chrome", .family = BrowserKind::Family::chromium};
const BrowserKind safari{.bundleID = "com.apple.Safari", .name = "Safari", .family = BrowserKind::Family::webkit};

// A non-empty title becomes the window's one tab, by which the match tests pair the window. An
// empty title leaves the window without tabs, which is enough for seeding.
Item browserWindow(const BrowserKind& browser, std::int64_t windowID, std::string activeTitle = "") {
    BrowserWindow window{.browser = browser, .windowID = windowID};
    if (!activeTitle.empty()) {
        window.tabs.push_back(BrowserTab{.browser = browser, .windowID = windowID, .title = std::move(activeTitle)});
    }
    return Item{window};
}

// Every row gets pid 400 and the title "Notes". The scope tests list their screen windows under
// other pids, so there a row and its window meet by number, not by process.
Item appWindow(std::string bundleID, std::optional<std::uint32_t> number, Rect frame = {},
               bool minimized = false) {
    return Item{AppWindow{.pid = 400, .bundleID = std::move(bundleID), .appName = "App", .title = "Notes",
                          .windowID = number, .isMinimized = minimized, .frame = frame}};
}

Ids idsOf(const std::vector<WindowChain::Stop>& stops) {
    Ids ids;
    for (const auto& stop : stops) ids.push_back(stop.id());
    return ids;
}

struct MergeCase {
    const char* name;
    Ids old;
    Ids ids;
    Ids expected;
};

TEST(WindowChainMerge, KeepsTheOldOrderAndSlotsNewWindowsAfterTheBestRankedKnownOne) {
    // Old ids missing from the ranking go, and the rest keep their order. The anchor is the first
    // ranked id that is already known. For old A B C and ranking X B Y A, C goes and B is the
    // anchor; it is as if X and then Y were each put right behind B, which leaves A B Y X. Of a
    // repeated id the first occurrence counts: X Y X gives Y X.
    const std::vector<MergeCase> cases = {
        {"nothing new", {"A", "B", "C"}, {"C", "A"}, {"A", "C"}},
        {"new ids after the anchor, reversed", {"A", "B", "C"}, {"X", "B", "Y", "A"}, {"A", "B", "Y", "X"}},
        {"every old id gone", {"A"}, {"X", "Y"}, {"Y", "X"}},
        {"an empty ranking", {"A", "B"}, {}, {}},
        {"nothing known yet", {}, {"X", "Y"}, {"Y", "X"}},
        {"a repeated old id stays once", {"A", "B", "A", "C"}, {"C", "A", "B"}, {"A", "B", "C"}},
        {"a repeated new id joins once", {"A", "B"}, {"X", "B", "X", "A"}, {"A", "B", "X"}},
        {"a repeated new id with nothing known", {}, {"X", "Y", "X"}, {"Y", "X"}},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(WindowChain::merged(test.old, test.ids), test.expected) << test.name;
    }
}

struct SeedCase {
    const char* name;
    std::vector<Item> rows;
    // Keyed by row id. A row missing here counts as unnumbered even if its own windowID is set, as
    // q's is in the first case.
    std::map<std::string, std::uint32_t> numbers;
    Ids expected;
};

TEST(WindowChainSeed, SortsByWindowNumberAndEachBrowsersUnnumberedWindowsByTheirIds) {
    const Item p = appWindow("com.p", 1), q = appWindow("com.q", 2), r = appWindow("com.r", 3);
    const Item x5 = browserWindow(chrome, 5), x1 = browserWindow(chrome, 1), x3 = browserWindow(chrome, 3);
    const Item y = browserWindow(safari, 8);
    const Item app = appWindow("com.a", std::nullopt);
    // Mapped numbers come first: 7 puts r ahead of p with 30, and q follows. A browser's
    // unnumbered windows are sorted within the slots they already hold: in x5, app, x3, x1 the
    // slots 0, 2 and 3 take 1, 3 and 5 while app stays in slot 1. The number 4294967294 is one
    // below the 32-bit maximum and must still sort ahead of a row without one.
    const std::vector<SeedCase> cases = {
        {"numbers ascending, unnumbered last", {p, q, r}, {{p.id(), 30}, {r.id(), 7}}, {r.id(), p.id(), q.id()}},
        {"one browser's unnumbered windows by window id", {x5, x1}, {}, {x1.id(), x5.id()}},
        {"different kinds with equal numbers keep their places", {y, p}, {{y.id(), 12}, {p.id(), 12}}, {y.id(), p.id()}},
        {"the numbers come before every unnumbered row", {x5, p, y}, {{y.id(), 4294967294u}},
         {y.id(), x5.id(), p.id()}},
        // X5 before Y and Y before X1 by place, X1 before X5 by id: X's slots take X1 then X5.
        {"a browser's windows around another browser's", {x5, y, x1}, {}, {x1.id(), y.id(), x5.id()}},
        {"a browser's windows around an app window", {x5, app, x3, x1}, {}, {x1.id(), app.id(), x3.id(), x5.id()}},
        {"equal numbers of one browser by window id", {x5, x1}, {{x5.id(), 9}, {x1.id(), 9}}, {x1.id(), x5.id()}},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(WindowChain::seeded(test.rows, test.numbers), test.expected) << test.name;
    }
}

TEST(WindowChainSeed, ManyUnnumberedWindowsOfTwoBrowsersStayAPermutationInOrder) {
    std::vector<Item> rows;
    // Multiplying by 37 modulo 101 scatters the ids, and they repeat after 101 rows. Rows 2 and
    // 103 are both Chrome windows with id 74, which is why the check below accepts equal
    // neighbours.
    for (std::int64_t i = 0; i < 200; ++i) rows.push_back(browserWindow(i % 3 == 0 ? safari : chrome, (i * 37) % 101));
    auto order = WindowChain::seeded(rows, {});
    ASSERT_EQ(order.size(), rows.size());
    // The Safari windows keep the Safari slots (every third), and each browser's ids rise.
    std::int64_t lastChrome = -1, lastSafari = -1;
    for (std::size_t i = 0; i < order.size(); ++i) {
        bool isSafari = order[i].starts_with("window|com.apple.Safari|");
        EXPECT_EQ(isSafari, i % 3 == 0) << i;
        std::int64_t id = std::stoll(order[i].substr(order[i].rfind('|') + 1));
        // The reference picks the counter of this id's browser, so the two rising sequences are
        // followed separately through the mixed order.
        std::int64_t& last = isSafari ? lastSafari : lastChrome;
        EXPECT_LE(last, id) << i;
        last = id;
    }
}

TEST(WindowChainMatch, PairsAppWindowsByNumberAndBrowserWindowsByTheirActiveTabsTitle) {
    const Item notes = appWindow("com.apple.Notes", 71);
    const Item docs = browserWindow(chrome, 3, "Docs");
    const Item gone = appWindow("com.gone", 99);
    const Item place = Item{Place{}};
    // Window 71 pairs by number, although no bundle identifier is known for pid 400. Window 70
    // pairs because pid 300 resolves to Chrome and "Docs - Work" holds the tab title "Docs".
    // Number 99 is not listed and a Place is no window, so neither appears in the result.
    const std::vector<WindowChain::ScreenWindow> windows = {
        {.id = 70, .pid = 300, .frame = {{0, 0}, {800, 600}}, .title = "Docs - Work"},
        {.id = 71, .pid = 400, .frame = {{10, 10}, {800, 600}}, .title = "Notes"},
    };
    auto lookups = WindowChain::Lookups::none();
    lookups.bundleOf = [](std::int32_t pid) -> std::optional<std::string> {
        if (pid == 300) return "com.google.Chrome";
        return std::nullopt;
    };
    auto numbers = WindowChain::match({notes, docs, gone, place}, windows, lookups);
    EXPECT_EQ(numbers, (std::map<std::string, std::uint32_t>{{notes.id(), 71}, {docs.id(), 70}}));
}

TEST(WindowChainMatch, AListedBundleIdentifierWinsOverTheRunningApps) {
    const Item docs = browserWindow(chrome, 3, "Docs");
    std::vector<WindowChain::ScreenWindow> windows = {{.id = 70, .pid = 300, .title = "Docs"}};
    // Without a bundle identifier, from the list or the running app, a browser window cannot be told.
    EXPECT_TRUE(WindowChain::match({docs}, windows, WindowChain::Lookups::none()).empty());
    windows[0].bundleID = "com.google.Chrome";
    EXPECT_EQ(WindowChain::match({docs}, windows, WindowChain::Lookups::none()).at(docs.id()), 70u);
}

// Two displays side by side: the primary 1440 × 900 and a second 1920 × 1080 to its right.
class WindowChainScope : public ::testing::Test {
protected:
    static constexpr Rect kLeft{{100, 100}, {800, 600}};
    static constexpr Rect kRight{{1500, 100}, {800, 600}};

    WindowChainScope() : chain(WindowChain::Lookups::none()) {
        chain.rows = [this] { return rows; };
        chain.onScreen = [this] { return shown; };
        chain.readAll = [this] { return all; };
        chain.displays = [] { return std::vector<Rect>{{{0, 0}, {1440, 900}}, {{1440, 0}, {1920, 1080}}}; };
        chain.frontPID = [this] { return front; };
    }

    // Adds a row and a screen window with the same number, so the two pair. The pid goes to the
    // screen window alone, and that is the one `front` refers to. The list runs front to back, so
    // a window added earlier lies in front.
    Item add(const char* bundleID, std::uint32_t number, Rect frame, std::int32_t pid, bool minimized = false) {
        Item row = appWindow(bundleID, number, frame, minimized);
        rows.push_back(row);
        shown.push_back({.id = number, .pid = pid, .frame = frame, .title = "Notes"});
        all.push_back(shown.back());
        return row;
    }

    WindowChain chain;
    std::vector<Item> rows;
    std::vector<WindowChain::ScreenWindow> shown;
    std::vector<WindowChain::ScreenWindow> all;
    std::optional<std::int32_t> front;
};

TEST_F(WindowChainScope, StopsAreTheFrontDisplaysShownWindowsInChainOrder) {
    const Item left = add("com.left", 10, kLeft, 1);
    const Item right1 = add("com.right1", 20, kRight, 2);
    const Item right2 = add("com.right2", 30, kRight, 3);
    const Item minimized = add("com.min", 40, kRight, 4, true);
    // Off screen now: it takes part in the order, never in the stops.
    const Item elsewhere = appWindow("com.else", 5, kRight);
    rows.push_back(elsewhere);
    all.push_back({.id = 5, .pid = 5, .frame = kRight, .title = "Notes"});
    // Moves the third window to the head and leaves the fourth in place: left, right1, right2,
    // minimized becomes right2, left, right1, minimized.
    std::rotate(shown.begin(), shown.begin() + 2, shown.begin() + 3);  // right2 in front
    front = 3;

    chain.scope();

    // The order follows the numbers 5, 10, 20, 30, 40. Front pid 3 owns right2, which puts the
    // scope on display 1; there the minimized window is left out although it is listed as on
    // screen, and right2 is stop 1.
    EXPECT_EQ(chain.order(), (Ids{elsewhere.id(), left.id(), right1.id(), right2.id(), minimized.id()}));
    EXPECT_EQ(chain.display(), std::optional<std::size_t>(1));
    EXPECT_EQ(idsOf(chain.stops()), (Ids{right1.id(), right2.id()}));
    EXPECT_EQ(chain.current(), std::optional<std::size_t>(1));
}

TEST_F(WindowChainScope, WithoutAFrontAppTheFrontmostPairedWindowLeads) {
    const Item left = add("com.left", 10, kLeft, 1);
    add("com.right", 20, kRight, 2);
    // No row has number 77, so the window in front is passed over and left, next in line, decides
    // the display.
    shown.insert(shown.begin(), {.id = 77, .pid = 9, .frame = kRight, .title = "unpaired"});

    chain.scope();

    EXPECT_EQ(chain.display(), std::optional<std::size_t>(0));
    EXPECT_EQ(idsOf(chain.stops()), (Ids{left.id()}));
    EXPECT_EQ(chain.current(), std::optional<std::size_t>(0));
}

TEST_F(WindowChainScope, NoPairingGivesNoStops) {
    rows.push_back(appWindow("com.left", 10, kLeft));

    chain.scope();

    EXPECT_EQ(chain.display(), std::nullopt);
    EXPECT_TRUE(chain.stops().empty());
    EXPECT_EQ(chain.current(), std::nullopt);
}

TEST_F(WindowChainScope, ChangedWindowsMergeOnlyOnceTheOrderIsSeeded) {
    const Item a = add("com.a", 10, kLeft, 1);
    // Before the first scope() there is no order to merge into, and the change does not seed one.
    chain.windowsChanged();
    EXPECT_TRUE(chain.order().empty());

    chain.scope();
    // Number 5 would come before a's 10 in a fresh seeding, so the order a, b shows that the
    // change was merged.
    const Item b = add("com.b", 5, kLeft, 2);
    chain.windowsChanged();
    // Merged, not seeded again: the new window follows the known one whatever its number.
    EXPECT_EQ(chain.order(), (Ids{a.id(), b.id()}));
}

class WindowChainScreen : public sim::DesktopFixture {};

TEST_F(WindowChainScreen, ReadsOrdinaryWindowsFrontToBack) {
    int pid = desktop().addApp({.bundleIdentifier = "com.apple.Notes", .name = "Notes"});
    std::uint32_t back = desktop().addWindow({.pid = pid, .frame = {{0, 0}, {400, 300}}, .title = "Back"});
    std::uint32_t hidden = desktop().addWindow({.pid = pid, .frame = {{0, 0}, {400, 300}}, .title = "Away", .onScreen = false});
    // Belongs to the same process as the others but sits on layer 25, so neither reading below
    // lists it: two windows with the on-screen filter, three without.
    desktop().addWindow({.pid = pid, .layer = 25, .frame = {{0, 0}, {40, 30}}, .title = "Panel"});
    std::uint32_t front = desktop().addWindow({.pid = pid, .frame = {{20, 40}, {400, 300}}, .title = "Front"});
    desktop().raiseWindow(front);

    auto shown = WindowChain::readScreen({.onScreenOnly = true, .excludeDesktopElements = true});
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], (WindowChain::ScreenWindow{.id = front, .pid = pid, .frame = {{20, 40}, {400, 300}}, .title = "Front"}));
    EXPECT_EQ(shown[1].id, back);

    auto every = WindowChain::readScreen({.excludeDesktopElements = true});
    EXPECT_EQ(every.size(), 3u);
    EXPECT_TRUE(std::ranges::any_of(every, [&](const auto& window) { return window.id == hidden; }));
}

}  // namespace
}  // namespace norvale
