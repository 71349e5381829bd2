/*
 * Linking pins to live windows is tested from its parts up to a whole pass. PinStore::score rates
 * one pin against one window, titleBase gives the part of a title that two windows can share, and
 * assign turns rated pairs into links. relinkBrowserWindows and relinkAppWindows run a pass over
 * plain lists and return the updated pins, the window keys seen and the ids of newly linked pins.
 * A pass builds on the previous one, so tests hand both the pins and the seen keys forward. The
 * last test runs a pass inside a PinStore, with its saved list and a delayed raise.
 */
#include "Model/PinStore.h"

#include "Platform/DesktopFixture.h"
#include "System/UserDefaults.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace norvale {
namespace {

using Family = BrowserKind::Family;

const BrowserKind kChrome{"com.google.Chrome", "Chrome", "Google/Chrome", Family::chromium, "Google Chrome"};
const BrowserKind kBrave{"com.brave.Browser", "Brave", "BraveSoftware/Brave-Browser", Family::chromium, "Brave"};
// Pins store the directory, "Profile 1", and are matched by it; the name is what a linked pin
// shows as profileName.
const Profile kWork{.browser = "com.google.Chrome", .directory = "Profile 1", .name = "Work"};

struct OpenTab {
    std::string url;
    bool active = false;
};

// The tabs of one open window, in order.
std::vector<BrowserTab> windowTabs(std::int64_t windowID, const std::vector<OpenTab>& open,
                                   std::optional<Profile> profile = std::nullopt, bool isPrivate = false,
                                   const BrowserKind& kind = kChrome) {
    std::vector<BrowserTab> tabs;
    std::int64_t index = 1;
    for (const auto& each : open) {
        // The tab id is derived from window and index, so the second tab of window 7 is "702". Ids
        // stay distinct between windows as long as a window has fewer than 100 tabs.
        tabs.push_back(BrowserTab{.browser = kind,
                                  .windowID = windowID,
                                  .tabID = std::to_string(windowID * 100 + index),
                                  .index = index,
                                  .title = "Title of " + each.url,
                                  .url = each.url,
                                  .isActiveInWindow = each.active,
                                  .isPrivate = isPrivate,
                                  .profile = profile});
        ++index;
    }
    return tabs;
}

// Builds the window through the same grouping of tabs that production code offers, then takes the
// first one. It needs at least one open tab, since a window exists here only through its tabs.
BrowserWindow window(std::int64_t windowID, const std::vector<OpenTab>& open, std::optional<Profile> profile = std::nullopt,
                     bool isPrivate = false, const BrowserKind& kind = kChrome) {
    auto tabs = windowTabs(windowID, open, profile, isPrivate, kind);
    return BrowserWindow::windows(tabs).front();
}

// Makes an unlinked pin: neither a key nor a process is set. The optional arguments add, in order,
// the front tab, the window id and the profile directory, each of which the score treats
// separately.
Pin browserPin(std::vector<std::string> urls, std::optional<std::string> frontURL = std::nullopt,
               std::optional<std::int64_t> browserWindowID = std::nullopt,
               std::optional<std::string> profileDirectory = std::nullopt) {
    return Pin{.id = Uuid::random(),
               .browser = "com.google.Chrome",
               .profileDirectory = std::move(profileDirectory),
               .title = "Pinned window",
               .window = PinnedWindow{.browserWindowID = browserWindowID,
                                      .appName = "Chrome",
                                      .isBrowserWindow = true,
                                      .urls = std::move(urls),
                                      .frontURL = std::move(frontURL)}};
}

struct BrowserScoreCase {
    // Free text for the failure message. GoogleTest accepts only letters, digits and underscores
    // in parameter names, so the suites name their cases by index instead.
    const char* name;
    Pin pin;
    BrowserWindow candidate;
    // No value means that the window is ruled out as a candidate, which differs from a low score:
    // assign never gets to weigh it.
    std::optional<double> expected;
};

class BrowserScore : public ::testing::TestWithParam<BrowserScoreCase> {};

TEST_P(BrowserScore, ScoresALiveWindowAgainstThePin) {
    const auto& c = GetParam();
    // The pin's window is dereferenced without a check, so each case needs a pin that has one.
    // browserPin and appPin both set it.
    EXPECT_EQ(PinStore::score(c.pin, *c.pin.window, c.candidate), c.expected) << c.name;
}

// Four addresses put the half-way mark at two: a window sharing two of them qualifies, a window
// sharing one does not.
const std::vector<std::string> kFour{"https://a.example/", "https://b.example/", "https://c.example/",
                                     "https://d.example/"};

// The expected numbers add up from 10 for each shared address, 5 for the same front tab and 1 for
// the same window id, so two shared addresses with both extras give 20 + 5 + 1 = 26. Addresses are
// compared without query, fragment and trailing slash, and duplicates count once: three spellings
// of one page earn 10, not 30. Another browser, a private window or a profile that differs from
// the pinned one rules the window out however many addresses match.
INSTANTIATE_TEST_SUITE_P(
    Table, BrowserScore,
    ::testing::Values(
        BrowserScoreCase{"half of the pinned addresses qualifies", browserPin(kFour),
                         window(5, {{"https://a.example/"}, {"https://b.example/"}, {"https://x.example/"}}), 20},
        BrowserScoreCase{"fewer than half does not", browserPin(kFour),
                         window(5, {{"https://a.example/"}, {"https://x.example/"}}), std::nullopt},
        BrowserScoreCase{"no shared address", browserPin({"https://a.example/"}), window(5, {{"https://x.example/"}}),
                         std::nullopt},
        BrowserScoreCase{"query, fragment and trailing slash make no other address",
                         browserPin({"https://a.example/p?x=1", "https://a.example/p#top", "https://a.example/p/"}),
                         window(5, {{"https://a.example/p"}}), 10},
        BrowserScoreCase{"the same front tab adds 5", browserPin(kFour, "https://b.example/?ref=1"),
                         window(5, {{"https://a.example/"}, {"https://b.example/", true}}), 25},
        BrowserScoreCase{"another front tab adds nothing", browserPin(kFour, "https://a.example/"),
                         window(5, {{"https://a.example/"}, {"https://b.example/", true}}), 20},
        BrowserScoreCase{"the same window id adds 1", browserPin(kFour, "https://b.example/", 5),
                         window(5, {{"https://a.example/"}, {"https://b.example/", true}}), 26},
        BrowserScoreCase{"another browser is no candidate", browserPin(kFour),
                         window(5, {{"https://a.example/"}, {"https://b.example/"}}, std::nullopt, false, kBrave),
                         std::nullopt},
        BrowserScoreCase{"a private window is no candidate", browserPin(kFour),
                         window(5, {{"https://a.example/"}, {"https://b.example/"}}, std::nullopt, true), std::nullopt},
        BrowserScoreCase{"a pin without addresses finds nothing", browserPin({}), window(5, {{"https://a.example/"}}),
                         std::nullopt},
        BrowserScoreCase{"a pin's profile rules out another profile",
                         browserPin({"https://a.example/"}, std::nullopt, std::nullopt, "Default"),
                         window(5, {{"https://a.example/"}}, kWork), std::nullopt},
        BrowserScoreCase{"a pin's profile rules out a window without profile",
                         browserPin({"https://a.example/"}, std::nullopt, std::nullopt, "Profile 1"),
                         window(5, {{"https://a.example/"}}), std::nullopt},
        BrowserScoreCase{"a pin's profile finds its own profile",
                         browserPin({"https://a.example/"}, std::nullopt, std::nullopt, "Profile 1"),
                         window(5, {{"https://a.example/"}}, kWork), 10},
        BrowserScoreCase{"an empty pinned profile directory rules out nothing",
                         browserPin({"https://a.example/"}, std::nullopt, std::nullopt, ""),
                         window(5, {{"https://a.example/"}}, kWork), 10}),
    [](const auto& info) { return std::to_string(info.index); });

// For an app window the pin's browser field holds the app's bundle identifier, which the score
// compares with the live window's. Leaving out the frame or the number means that this part cannot
// earn points.
Pin appPin(std::string title, std::optional<PinnedWindow::Frame> frame, std::optional<std::uint32_t> windowID = std::nullopt,
           std::string app = "com.example.Ledger") {
    return Pin{.id = Uuid::random(),
               .browser = std::move(app),
               .title = std::move(title),
               .window = PinnedWindow{.windowID = windowID, .appName = "Ledger", .isBrowserWindow = false, .frame = frame}};
}

// The default process 700 is the one kLedgerRuns lists as running, and the default number 900 is
// what the link key ends in. Passing no bundle identifier stands for an app that has none.
AppWindow appWindow(std::string title, Rect frame, std::optional<std::uint32_t> windowID = 900, bool minimized = false,
                    std::optional<std::string> bundleID = "com.example.Ledger", std::int32_t pid = 700) {
    return AppWindow{.pid = pid,
                     .bundleID = std::move(bundleID),
                     .appName = "Ledger",
                     .title = std::move(title),
                     .windowID = windowID,
                     .index = 1,
                     .isMinimized = minimized,
                     .frame = frame};
}

// The rectangle a pin remembers. kSameFrame is the same rectangle in the type live windows use, so
// comparing the two gives a difference of zero.
const PinnedWindow::Frame kStoredFrame{.x = 100, .y = 200, .width = 800, .height = 600};
const Rect kSameFrame{{100, 200}, {800, 600}};

struct AppScoreCase {
    const char* name;
    Pin pin;
    AppWindow candidate;
    std::optional<double> expected;
};

class AppScore : public ::testing::TestWithParam<AppScoreCase> {};

TEST_P(AppScore, ScoresALiveWindowAgainstThePin) {
    const auto& c = GetParam();
    EXPECT_EQ(PinStore::score(c.pin, *c.pin.window, c.candidate), c.expected) << c.name;
}

// The same title earns 30; failing that, a shared title base earns 20. A matching frame adds 5 and
// the same window number 1, so title, frame and number give 36, and base with frame gives 25.
// Frame differences are added up and must stay below 6: 5.9 in x alone passes, while 3 in x plus 3
// in y does not. A minimized window's frame is left out even if it is equal. An app without a
// bundle identifier is no candidate, even when the pin's identifier reads like its process number.
INSTANTIATE_TEST_SUITE_P(
    Table, AppScore,
    ::testing::Values(
        AppScoreCase{"same title and frame", appPin("Budget — March", kStoredFrame), appWindow("Budget — March", kSameFrame),
                     35},
        AppScoreCase{"same title, frame and number", appPin("Budget — March", kStoredFrame, 900),
                     appWindow("Budget — March", kSameFrame, 900), 36},
        AppScoreCase{"same title, another frame", appPin("Budget — March", kStoredFrame),
                     appWindow("Budget — March", Rect{{400, 200}, {800, 600}}), 30},
        AppScoreCase{"same title, minimized: the frame is not compared", appPin("Budget — March", kStoredFrame),
                     appWindow("Budget — March", kSameFrame, 900, true), 30},
        AppScoreCase{"same title, minimized, same number", appPin("Budget — March", kStoredFrame, 900),
                     appWindow("Budget — March", kSameFrame, 900, true), 31},
        AppScoreCase{"titles that share what precedes the dash", appPin("Budget — March", std::nullopt),
                     appWindow("Budget — April", kSameFrame), 20},
        AppScoreCase{"shared base and frame", appPin("Budget — March", kStoredFrame),
                     appWindow("Budget — April", kSameFrame), 25},
        AppScoreCase{"a title without separator is its own base", appPin("Ledger - Household books", std::nullopt),
                     appWindow("Ledger", kSameFrame), 20},
        AppScoreCase{"an empty pin title earns nothing from an empty base", appPin("", std::nullopt),
                     appWindow(" — Untitled", kSameFrame), std::nullopt},
        AppScoreCase{"only the frame, off by 5.9", appPin("Budget", kStoredFrame),
                     appWindow("Invoices", Rect{{105.9, 200}, {800, 600}}), 5},
        AppScoreCase{"only the frame, off by exactly 6", appPin("Budget", kStoredFrame),
                     appWindow("Invoices", Rect{{103, 197}, {800, 600}}), std::nullopt},
        AppScoreCase{"only the frame and the number", appPin("Budget", kStoredFrame, 900),
                     appWindow("Invoices", kSameFrame, 900), 6},
        AppScoreCase{"another title, minimized", appPin("Budget", kStoredFrame),
                     appWindow("Invoices", kSameFrame, 900, true), std::nullopt},
        AppScoreCase{"another title, no stored frame", appPin("Budget", std::nullopt), appWindow("Invoices", kSameFrame),
                     std::nullopt},
        AppScoreCase{"an app without bundle identifier is no candidate", appPin("Budget", kStoredFrame, std::nullopt, "700"),
                     appWindow("Budget", kSameFrame, 900, false, std::nullopt), std::nullopt},
        AppScoreCase{"another app is no candidate", appPin("Budget", kStoredFrame),
                     appWindow("Budget", kSameFrame, 900, false, "com.example.Other"), std::nullopt}),
    [](const auto& info) { return std::to_string(info.index); });

struct BaseCase {
    const char* title;
    const char* base;
};

// The base lets a pin recognise a window whose document part has changed: "Budget — March" and
// "Budget — April" share "Budget".
class TitleBase : public ::testing::TestWithParam<BaseCase> {};

TEST_P(TitleBase, IsWhatPrecedesTheFirstSeparator) {
    EXPECT_EQ(PinStore::titleBase(GetParam().title), GetParam().base) << GetParam().title;
}

// A separator is a dash with a space on each side, so "Budget—March" stays whole. The text before
// the first one is trimmed, but a title without any separator comes back unchanged, outer spaces
// included. In "A - B — C" the em dash wins although the hyphen stands earlier, which gives "A -
// B".
INSTANTIATE_TEST_SUITE_P(Table, TitleBase,
                         ::testing::Values(BaseCase{"Budget — March", "Budget"},
                                           BaseCase{"  Budget  — March — 2026", "Budget"},
                                           BaseCase{"Budget - March", "Budget"},
                                           // The em dash is looked for first, wherever the hyphen stands.
                                           BaseCase{"A - B — C", "A - B"},
                                           BaseCase{"Budget—March", "Budget—March"},
                                           BaseCase{"  Budget  ", "  Budget  "},
                                           BaseCase{"", ""}),
                         [](const auto& info) { return std::to_string(info.index); });

using Claims = std::vector<PinStore::Claim>;
using Assignment = std::map<std::size_t, std::string>;

// Each claim pairs a pin's position in the list with the windows it could take and their scores.
// The expected map holds linked pins only; a position missing from it stays unlinked.
struct AssignCase {
    const char* name;
    Claims claims;
    Assignment expected;
};

class Assign : public ::testing::TestWithParam<AssignCase> {};

TEST_P(Assign, LinksTheBestPairsAndBlocksTies) {
    EXPECT_EQ(PinStore::assign(GetParam().claims), GetParam().expected) << GetParam().name;
}

// The expected links follow from settling scores from high to low, with linked pins and taken
// windows out of the running. The two kinds of tie differ. A pin with two free windows at its best
// score gets nothing, not even its third window at 10. A window wanted by two pins at 20 goes to
// neither, yet a pin that lost it this way may still take its next window at 10. In the last two
// cases a link made at 30 removes one side of a tie at 20, which leaves a single clear pair.
INSTANTIATE_TEST_SUITE_P(
    Table, Assign,
    ::testing::Values(
        AssignCase{"nothing to claim", {}, {}},
        AssignCase{"a pin that finds no window", {{0, {}}}, {}},
        AssignCase{"each pin its best window", {{0, {{"w1", 20}, {"w2", 10}}}, {1, {{"w2", 20}}}}, {{0, "w1"}, {1, "w2"}}},
        AssignCase{"the higher score wins a window two pins want",
                   {{0, {{"w1", 20}, {"w2", 10}}}, {1, {{"w1", 25}}}},
                   {{0, "w2"}, {1, "w1"}}},
        AssignCase{"a pin with two windows at its best score gets neither",
                   {{0, {{"w1", 20}, {"w2", 20}, {"w3", 10}}}},
                   {}},
        AssignCase{"a window two pins want at one score goes to neither",
                   {{0, {{"w1", 20}, {"w2", 10}}}, {1, {{"w1", 20}}}},
                   {{0, "w2"}}},
        AssignCase{"a tie with a window already taken is no tie",
                   {{0, {{"w1", 30}}}, {1, {{"w1", 20}, {"w2", 20}}}},
                   {{0, "w1"}, {1, "w2"}}},
        AssignCase{"a tie with a pin already linked is no tie",
                   {{0, {{"w1", 30}, {"w2", 20}}}, {1, {{"w2", 20}}}},
                   {{0, "w1"}, {1, "w2"}}}),
    [](const auto& info) { return std::to_string(info.index); });

// A browser-window pin as the list reads back after a restart: no key, no process.
Pin restartedPin(std::vector<std::string> urls, std::string frontURL) {
    // Window id and profile stay unset, so a match can rest only on the addresses and the front
    // tab: at most 10 for each address plus 5.
    return browserPin(std::move(urls), std::move(frontURL));
}

// A pass takes two maps from browser to process. This one says which browsers run, and chromeRead
// says whose tabs were listed. Tests vary them separately, because a running browser that was not
// read must be treated differently from one that quit.
PinStore::RunningMap chromeRunning(std::int32_t pid = 500) { return {{"com.google.Chrome", pid}}; }
PinStore::ReadMap chromeRead(std::int32_t pid = 500) { return {{"com.google.Chrome", pid}}; }

// A pass receives the tabs of all windows as one flat list and tells the windows apart by the id
// in each tab.
std::vector<BrowserTab> joined(std::vector<std::vector<BrowserTab>> windows) {
    std::vector<BrowserTab> tabs;
    for (auto& each : windows) tabs.insert(tabs.end(), each.begin(), each.end());
    return tabs;
}

TEST(BrowserRelink, AfterARestartEachPinFindsItsWindowByItsAddresses) {
    // The pins stand in the opposite order to the windows, so a link by position would fail. The
    // first pin shares both its addresses with window 8, the second two of its three with window
    // 7. Each also has the same front tab, and so each scores 25 with its own window and nothing
    // with the other.
    std::vector<Pin> pins{restartedPin({"https://a.example/", "https://b.example/"}, "https://a.example/"),
                          restartedPin({"https://mail.example/", "https://docs.example/", "https://chat.example/"},
                                       "https://docs.example/")};
    auto tabs = joined({windowTabs(7, {{"https://mail.example/"}, {"https://docs.example/", true}}),
                        windowTabs(8, {{"https://a.example/", true}, {"https://b.example/"}, {"https://c.example/"}})});

    auto pass = PinStore::relinkBrowserWindows(pins, {}, tabs, chromeRead(), chromeRunning());

    ASSERT_EQ(pass.pins.size(), 2u);
    EXPECT_EQ(pass.pins[0].window->key, "window|com.google.Chrome|8");
    EXPECT_EQ(pass.pins[1].window->key, "window|com.google.Chrome|7");
    EXPECT_EQ(pass.pins[0].window->pid, 500);
    EXPECT_EQ(pass.pins[0].window->browserWindowID, 8);
    // Linking replaces the stored addresses with those now open, so c.example joins the list
    // although it was not pinned.
    EXPECT_EQ(pass.pins[0].window->urls,
              (std::vector<std::string>{"https://a.example/", "https://b.example/", "https://c.example/"}));
    // The title comes from the window's active tab and replaces the one the pin was made with.
    EXPECT_EQ(pass.pins[0].title, "Title of https://a.example/");
    // woke holds the pins that gained a link in this pass; a waiting raise depends on it.
    EXPECT_EQ(pass.woke, (std::set<Uuid>{pins[0].id, pins[1].id}));
    // seen lists the keys of the windows in this pass. The next pass needs it to tell a new window
    // from one that was already open.
    EXPECT_EQ(pass.seen, (std::set<std::string>{"window|com.google.Chrome|7", "window|com.google.Chrome|8"}));
}

TEST(BrowserRelink, APinThatNoWindowFitsStaysUnlinkedAndIsNeverDropped) {
    std::vector<Pin> pins{restartedPin({"https://a.example/", "https://b.example/", "https://c.example/"}, "")};
    // One shared address out of three is fewer than half, so the window is no candidate.
    auto tabs = windowTabs(7, {{"https://a.example/"}, {"https://x.example/"}});
    // A linked pin is dropped the second time its window is not found. Three passes show that this
    // count does not start for a pin that was never linked.
    for (int pass = 0; pass < 3; ++pass) {
        auto relinked = PinStore::relinkBrowserWindows(pins, {}, tabs, chromeRead(), chromeRunning());
        ASSERT_EQ(relinked.pins.size(), 1u);
        EXPECT_FALSE(relinked.pins[0].window->key);
        EXPECT_FALSE(relinked.pins[0].window->missing);
        EXPECT_TRUE(relinked.woke.empty());
        pins = relinked.pins;
    }
}

TEST(BrowserRelink, TwoAlikeWindowsTieAndThePinWaits) {
    std::vector<Pin> pins{restartedPin({"https://a.example/"}, "https://a.example/")};
    // Both windows score 15, 10 for the address and 5 for the front tab, so nothing tells them
    // apart and the pin takes neither.
    auto tabs = joined({windowTabs(7, {{"https://a.example/", true}}), windowTabs(8, {{"https://a.example/", true}})});
    auto pass = PinStore::relinkBrowserWindows(pins, {}, tabs, chromeRead(), chromeRunning());
    EXPECT_FALSE(pass.pins[0].window->key);
    EXPECT_TRUE(pass.woke.empty());
}

TEST(BrowserRelink, APrivateWindowIsNeverLinked) {
    std::vector<Pin> pins{restartedPin({"https://a.example/"}, "https://a.example/")};
    // Apart from being private, this window matches the pin in its address and front tab, so only
    // the private flag can keep it from being linked.
    auto tabs = windowTabs(7, {{"https://a.example/", true}}, std::nullopt, true);
    auto pass = PinStore::relinkBrowserWindows(pins, {}, tabs, chromeRead(), chromeRunning());
    EXPECT_FALSE(pass.pins[0].window->key);
}

// One pin linked to window 7 of Chrome run as process 500, as a previous pass left it.
struct LinkedScene {
    std::vector<Pin> pins;
    // The keys from the pass that made the link. They must go into the next pass together with the
    // pins, or an old window would look newly opened.
    std::set<std::string> seen;
};

// The link is made by a real pass and not set by hand, so the key, process, addresses and title
// agree with each other as later passes expect.
LinkedScene linkedToWindow7() {
    std::vector<Pin> pins{restartedPin({"https://a.example/", "https://b.example/"}, "https://a.example/")};
    auto tabs = windowTabs(7, {{"https://a.example/", true}, {"https://b.example/"}});
    auto pass = PinStore::relinkBrowserWindows(pins, {}, tabs, chromeRead(), chromeRunning());
    // EXPECT and not ASSERT, because GoogleTest's fatal assertions can be used only in functions
    // that return void.
    EXPECT_EQ(pass.pins[0].window->key, "window|com.google.Chrome|7");
    return {pass.pins, pass.seen};
}

TEST(BrowserRelink, AClosedWindowMarksItsPinMissingThenDropsIt) {
    auto scene = linkedToWindow7();
    // Chrome was read and window 7 is not among its tabs, so the window is gone. Window 9 shares
    // no address with the pin and cannot take its place.
    auto other = windowTabs(9, {{"https://x.example/"}});

    // The first pass without the window only marks the pin and leaves its key, so one incomplete
    // listing does not cost the user a pin.
    auto first = PinStore::relinkBrowserWindows(scene.pins, scene.seen, other, chromeRead(), chromeRunning());
    ASSERT_EQ(first.pins.size(), 1u);
    EXPECT_TRUE(first.pins[0].window->missing);
    EXPECT_EQ(first.pins[0].window->key, "window|com.google.Chrome|7");

    // Gets the pins and keys of the first pass. The pin arrives already marked missing and its
    // window is still absent, so it is dropped.
    auto second = PinStore::relinkBrowserWindows(first.pins, first.seen, other, chromeRead(), chromeRunning());
    EXPECT_TRUE(second.pins.empty());
}

TEST(BrowserRelink, AStalePinTakesANewWindowWithItsTabsAndIsNotMissing) {
    auto scene = linkedToWindow7();
    // Key 12 is not among the keys seen before, so the window counts as new and may take over the
    // pin. With both addresses and the front tab it scores 25.
    auto reopened = windowTabs(12, {{"https://a.example/", true}, {"https://b.example/"}});
    auto pass = PinStore::relinkBrowserWindows(scene.pins, scene.seen, reopened, chromeRead(), chromeRunning());
    EXPECT_EQ(pass.pins[0].window->key, "window|com.google.Chrome|12");
    EXPECT_FALSE(pass.pins[0].window->missing);
    EXPECT_EQ(pass.woke, std::set<Uuid>{scene.pins[0].id});
}

TEST(BrowserRelink, AStalePinDoesNotTakeAWindowThatWasAlreadyOpen) {
    std::vector<Pin> pins{restartedPin({"https://a.example/"}, "https://a.example/")};
    // Window 8 is open from the start and shows another page, so its key enters linked.seen
    // although no pin wants it.
    auto both = joined({windowTabs(7, {{"https://a.example/", true}}), windowTabs(8, {{"https://x.example/"}})});
    auto linked = PinStore::relinkBrowserWindows(pins, {}, both, chromeRead(), chromeRunning());
    ASSERT_EQ(linked.pins[0].window->key, "window|com.google.Chrome|7");
    // Window 7 closes; window 8, open all along, now shows the pinned page.
    auto after = windowTabs(8, {{"https://a.example/", true}});
    // Window 8 would now score 15, but its key was seen in the previous pass. A pin that has just
    // lost its window may move only to a new window, so it is marked missing instead of jumping to
    // a page the user opened elsewhere.
    auto pass = PinStore::relinkBrowserWindows(linked.pins, linked.seen, after, chromeRead(), chromeRunning());
    EXPECT_EQ(pass.pins[0].window->key, "window|com.google.Chrome|7");
    EXPECT_TRUE(pass.pins[0].window->missing);
}

TEST(BrowserRelink, ABrowserThatQuitLeavesItsPinsUnlinkedInTheList) {
    auto scene = linkedToWindow7();
    // Chrome is in neither map, so it is not running. Its pins lose key and process but are not
    // marked missing; quitting a browser must not start the steps that drop a pin.
    auto pass = PinStore::relinkBrowserWindows(scene.pins, scene.seen, {}, {}, {});
    ASSERT_EQ(pass.pins.size(), 1u);
    EXPECT_FALSE(pass.pins[0].window->key);
    EXPECT_EQ(pass.pins[0].window->pid, 0);
    EXPECT_FALSE(pass.pins[0].window->missing);
}

TEST(BrowserRelink, ARestartedBrowserUnlinksAndRelinksInOnePass) {
    auto scene = linkedToWindow7();
    // The new process lists the same tabs under a new window id.
    auto tabs = windowTabs(1, {{"https://a.example/", true}, {"https://b.example/"}});
    // The stored process is 500 and the running one is 612, so the old link is void. The pin is
    // unlinked first and can then be matched by its addresses in the same pass.
    auto pass = PinStore::relinkBrowserWindows(scene.pins, scene.seen, tabs, chromeRead(612), chromeRunning(612));
    EXPECT_EQ(pass.pins[0].window->key, "window|com.google.Chrome|1");
    EXPECT_EQ(pass.pins[0].window->pid, 612);
    EXPECT_FALSE(pass.pins[0].window->missing);
}

TEST(BrowserRelink, ARestartedBrowserThatReusesTheWindowIdIsNotTakenForThePinnedWindow) {
    auto scene = linkedToWindow7();
    // The new process hands out id 7 again, to a window of other pages; the pinned window's tabs are
    // open in window 2.
    auto tabs = joined({windowTabs(7, {{"https://x.example/", true}, {"https://y.example/"}}),
                        windowTabs(2, {{"https://a.example/", true}, {"https://b.example/"}})});
    // The key of the new window 7 equals the one the pin holds and is also in seen. Only the
    // process number, 612 against the stored 500, shows that it is another window. A pass that
    // trusted the key would overwrite the pin with the pages of x.example and y.example.
    auto pass = PinStore::relinkBrowserWindows(scene.pins, scene.seen, tabs, chromeRead(612), chromeRunning(612));
    ASSERT_EQ(pass.pins.size(), 1u);
    const auto& window = *pass.pins[0].window;
    EXPECT_EQ(window.key, "window|com.google.Chrome|2");
    EXPECT_EQ(window.pid, 612);
    EXPECT_EQ(window.urls, (std::vector<std::string>{"https://a.example/", "https://b.example/"}));
    EXPECT_EQ(pass.pins[0].title, "Title of https://a.example/");

    // With no window of the pinned pages in the new process, the pin waits unlinked and keeps what it
    // stored.
    auto strangers = windowTabs(7, {{"https://x.example/", true}, {"https://y.example/"}});
    auto waiting = PinStore::relinkBrowserWindows(scene.pins, scene.seen, strangers, chromeRead(612), chromeRunning(612));
    ASSERT_EQ(waiting.pins.size(), 1u);
    EXPECT_FALSE(waiting.pins[0].window->key);
    // The stored addresses are what a later pass matches on. Had the pin taken over those of the
    // unrelated window 7, it could no longer find its own pages.
    EXPECT_EQ(waiting.pins[0].window->urls, scene.pins[0].window->urls);
    EXPECT_EQ(waiting.pins[0].title, scene.pins[0].title);
    EXPECT_TRUE(waiting.woke.empty());
}

TEST(BrowserRelink, ABrowserThatWasNotReadKeepsItsPinsAsTheyWere) {
    auto scene = linkedToWindow7();
    // Chrome runs but was not read, so the empty tab list says nothing about its windows. The pins
    // must come back equal, without a missing mark.
    auto pass = PinStore::relinkBrowserWindows(scene.pins, scene.seen, {}, {}, chromeRunning());
    EXPECT_EQ(pass.pins, scene.pins);
}

TEST(BrowserRelink, ALinkedPinFollowsItsWindowsTabsProfileAndTitle) {
    auto scene = linkedToWindow7();
    // One of the two pinned addresses is gone and another tab is in front. The pin still follows,
    // because a live link goes by key and process and the tabs need not match again.
    auto tabs = windowTabs(7, {{"https://b.example/"}, {"https://n.example/", true}}, kWork);
    auto pass = PinStore::relinkBrowserWindows(scene.pins, scene.seen, tabs, chromeRead(), chromeRunning());
    const auto& pin = pass.pins[0];
    EXPECT_EQ(pin.window->urls, (std::vector<std::string>{"https://b.example/", "https://n.example/"}));
    EXPECT_EQ(pin.window->frontURL, "https://n.example/");
    EXPECT_EQ(pin.title, "Title of https://n.example/");
    EXPECT_EQ(pin.profileDirectory, "Profile 1");
    EXPECT_EQ(pin.profileName, "Work");
    // Refreshing is not linking: no raise waits on it.
    EXPECT_TRUE(pass.woke.empty());
}

TEST(BrowserRelink, TabPinsAndAppPinsPassThrough) {
    Pin tabPin{.id = Uuid::random(), .browser = "com.google.Chrome", .url = "https://a.example/", .title = "A"};
    Pin app = appPin("Budget", kStoredFrame);
    // Gives the app pin a live key, so a browser pass that wrongly handled it would show by
    // clearing or dropping the link.
    app.window->key = "app|com.example.Ledger|900";
    std::vector<Pin> pins{tabPin, app};
    // The tab pin's address is open in window 7, yet the pin must not be linked to that window: it
    // pins a tab and has no window part. Chrome is left out of the running map, which would unlink
    // a browser-window pin but must not touch these two.
    auto pass = PinStore::relinkBrowserWindows(pins, {}, windowTabs(7, {{"https://a.example/"}}), chromeRead(), {});
    EXPECT_EQ(pass.pins, pins);
}

// The processes that run in the app tests. It matches the default process of appWindow; an app pin
// whose process is not listed here is unlinked.
const std::set<std::int32_t> kLedgerRuns{700};
// Answers the question whether a window number still exists with no each time, so a linked window
// absent from the list counts as closed.
bool nothingStillThere(std::uint32_t) { return false; }

// The counterpart of linkedToWindow7 for app windows. Title and frame match, which scores 35, and
// the pin takes the number 900 into its key.
LinkedScene ledgerLinkedTo900() {
    std::vector<Pin> pins{appPin("Budget — March", kStoredFrame)};
    std::vector<AppWindow> windows{appWindow("Budget — March", kSameFrame, 900)};
    auto pass = PinStore::relinkAppWindows(pins, {}, windows, kLedgerRuns, {}, nothingStillThere);
    EXPECT_EQ(pass.pins[0].window->key, "app|com.example.Ledger|900");
    return {pass.pins, pass.seen};
}

TEST(AppRelink, APinIsFoundByTitleAndFrameAndFollowsItsWindow) {
    auto scene = ledgerLinkedTo900();
    EXPECT_EQ(scene.pins[0].window->pid, 700);
    EXPECT_EQ(scene.pins[0].window->windowID, 900u);

    // Both title and frame have changed, and only the number 900 ties the window to its pin. The
    // pin then takes over the new title and frame, so that a later search after a restart starts
    // from the latest state.
    std::vector<AppWindow> moved{appWindow("Budget — April", Rect{{300, 250}, {640, 480}}, 900)};
    auto pass = PinStore::relinkAppWindows(scene.pins, scene.seen, moved, kLedgerRuns, {}, nothingStillThere);
    EXPECT_EQ(pass.pins[0].title, "Budget — April");
    EXPECT_EQ(pass.pins[0].window->frame, (PinnedWindow::Frame{.x = 300, .y = 250, .width = 640, .height = 480}));
}

TEST(AppRelink, AMinimizedWindowKeepsTheStoredFrame) {
    auto scene = ledgerLinkedTo900();
    // The 40 by 40 rectangle of the minimized window must not replace the stored one, or the frame
    // could no longer help to find the window once it is open again.
    std::vector<AppWindow> minimized{appWindow("Budget — March", Rect{{0, 0}, {40, 40}}, 900, true)};
    auto pass = PinStore::relinkAppWindows(scene.pins, scene.seen, minimized, kLedgerRuns, {}, nothingStillThere);
    EXPECT_EQ(pass.pins[0].window->frame, kStoredFrame);
}

TEST(AppRelink, AWindowTheServerStillKnowsKeepsItsPinLinked) {
    auto scene = ledgerLinkedTo900();
    std::vector<std::uint32_t> asked;
    // The window is absent from the list, but the callback confirms that its number still exists.
    // That is enough to keep the pin unchanged, without a missing mark.
    auto pass = PinStore::relinkAppWindows(scene.pins, scene.seen, {}, kLedgerRuns, {}, [&](std::uint32_t number) {
        asked.push_back(number);
        return number == 900;
    });
    // The lookup is made once, and with the number of the pinned window.
    EXPECT_EQ(asked, std::vector<std::uint32_t>{900});
    EXPECT_EQ(pass.pins, scene.pins);
}

TEST(AppRelink, AnAppWhoseListFailedKeepsItsPins) {
    auto scene = ledgerLinkedTo900();
    // Process 700 is passed as one whose window list failed. This outweighs the callback, which
    // would report the window as gone: a failed listing is no evidence that a window closed.
    auto pass = PinStore::relinkAppWindows(scene.pins, scene.seen, {}, kLedgerRuns, {700}, nothingStillThere);
    EXPECT_EQ(pass.pins, scene.pins);
}

TEST(AppRelink, AVanishedWindowIsMissingThenDropped) {
    auto scene = ledgerLinkedTo900();
    // The app runs, its listing did not fail and the number is unknown, so the window has really
    // closed. As with browser windows, the first pass marks the pin and the second drops it.
    auto first = PinStore::relinkAppWindows(scene.pins, scene.seen, {}, kLedgerRuns, {}, nothingStillThere);
    ASSERT_EQ(first.pins.size(), 1u);
    EXPECT_TRUE(first.pins[0].window->missing);
    auto second = PinStore::relinkAppWindows(first.pins, first.seen, {}, kLedgerRuns, {}, nothingStillThere);
    EXPECT_TRUE(second.pins.empty());
}

TEST(AppRelink, AnAppThatQuitUnlinksAndIsFoundAgainWhenItRuns) {
    auto scene = ledgerLinkedTo900();
    // No process runs, so the pin is unlinked and not marked missing. It keeps its title and
    // frame, which the next search needs.
    auto quit = PinStore::relinkAppWindows(scene.pins, scene.seen, {}, {}, {}, nothingStillThere);
    ASSERT_EQ(quit.pins.size(), 1u);
    EXPECT_FALSE(quit.pins[0].window->key);
    EXPECT_EQ(quit.pins[0].window->pid, 0);
    EXPECT_FALSE(quit.pins[0].window->missing);

    // After the restart both the window number and the process are new, so neither can identify
    // the window. Title and frame still match and give 35.
    std::vector<AppWindow> again{appWindow("Budget — March", kSameFrame, 1201, false, "com.example.Ledger", 880)};
    auto back = PinStore::relinkAppWindows(quit.pins, quit.seen, again, {880}, {}, nothingStillThere);
    EXPECT_EQ(back.pins[0].window->key, "app|com.example.Ledger|1201");
    EXPECT_EQ(back.pins[0].window->pid, 880);
    EXPECT_EQ(back.woke, std::set<Uuid>{scene.pins[0].id});
}

TEST(AppRelink, TwoAlikeWindowsTieAndThePinWaits) {
    std::vector<Pin> pins{appPin("Budget", kStoredFrame)};
    // The twins differ only in their numbers, and the pin has none stored. Both score 35, so the
    // tie leaves it unlinked.
    std::vector<AppWindow> twins{appWindow("Budget", kSameFrame, 901), appWindow("Budget", kSameFrame, 902)};
    auto pass = PinStore::relinkAppWindows(pins, {}, twins, kLedgerRuns, {}, nothingStillThere);
    EXPECT_FALSE(pass.pins[0].window->key);
}

class RelinkStoreTest : public sim::DesktopFixture {};

// Follows a pass through the store itself: the window is found, the list is saved and the waiting
// raise runs from the loop, not from inside the pass.
TEST_F(RelinkStoreTest, APassWritesTheListAndRaisesTheWaitingPinAfterwards) {
    PinStore store(UserDefaults::app());
    // The pin starts without a window id or front tab, so its single address, worth 10, has to
    // find the window.
    PinnedWindow pinned{.appName = "Chrome", .isBrowserWindow = true, .urls = {"https://a.example/"}};
    ASSERT_TRUE(store.toggleWindow(pinned, "Reading", "com.google.Chrome", std::nullopt));
    Uuid id = store.pins()[0].id;
    std::vector<std::string> raised;
    // Must be set before the pass, since it waits for this pin to be linked. The time limit lies
    // 10 past the loop's current time, so it has not run out when the pass links the pin below.
    store.raiseOnWake =
        PinStore::Wake{.id = id, .until = loop.now() + 10, .raise = [&](const Pin& pin) { raised.push_back(*pin.window->key); }};

    auto tabs = windowTabs(7, {{"https://a.example/", true}});
    store.updateBrowserWindows(tabs, chromeRead(), chromeRunning());
    // The pass only schedules the raise. Until the loop runs nothing has been raised, so the
    // callback finds the list already updated, including the key it reads.
    EXPECT_TRUE(raised.empty());
    loop.runUntilIdle();

    EXPECT_EQ(raised, std::vector<std::string>{"window|com.google.Chrome|7"});
    // The store keeps the seen keys itself, where the tests above pass them on by hand.
    EXPECT_EQ(store.lastBrowserKeys, std::set<std::string>{"window|com.google.Chrome|7"});
    // Written: the list as the next launch reads it has the window's tabs, but not its live link.
    PinStore relaunched(UserDefaults::app());
    ASSERT_EQ(relaunched.pins().size(), 1u);
    EXPECT_EQ(relaunched.pins()[0].window->browserWindowID, 7);
    // A key holds only for the process it was made in, as a restarted browser can give the same id
    // to another window. The window id is saved, but it adds just 1 to a score.
    EXPECT_FALSE(relaunched.pins()[0].window->key);
}

}  // namespace
}  // namespace norvale
