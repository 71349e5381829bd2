/*
 * Checks the rules behind the window and app lists on values built by hand, so no desktop or event
 * loop takes part. Small builders fill in the fields a case does not care about, and most tests
 * feed a literal or a table of cases to one static function of AppWindowStore. The id ties the
 * parts together: AppWindow::id() names a row, and elementsOf uses the same text as the key under
 * which a window's element is found again. Several results are compared as whole lists, so order
 * counts as much as membership.
 */
#include "Model/AppWindow.h"
#include "Model/AppWindowStore.h"
#include "Model/RunningApp.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace norvale {
namespace {

using Strings = std::vector<std::string>;

// App name and frame are fixed, so two windows built from the same arguments compare equal, which
// the hash test relies on.
AppWindow window(std::int32_t pid, std::optional<std::string> bundleID, std::string title,
                 std::optional<std::uint32_t> number, std::int64_t index) {
    return AppWindow{.pid = pid, .bundleID = std::move(bundleID), .appName = "Writer", .title = std::move(title),
                     .windowID = number, .index = index, .frame = Rect{{10, 20}, {800, 600}}};
}

RunningApp app(std::int32_t pid, std::optional<std::string> bundleID, std::string name = "App") {
    return RunningApp{pid, std::move(bundleID), std::move(name), false};
}

// Reduces apps to their pids, so that one comparison checks both which apps were chosen and in
// what order.
std::vector<std::int32_t> pids(const std::vector<RunningApp>& apps) {
    std::vector<std::int32_t> list;
    for (const auto& each : apps) list.push_back(each.pid);
    return list;
}

TEST(AppWindow, IdNamesTheAppByBundleIdentifierElsePidAndTheWindowByNumberElsePlace) {
    // The "i" keeps a place from being taken for a window number: place 3 gives "i3", while a
    // window numbered 3 would give "3". Without a bundle identifier the pid, 501, fills the middle
    // part.
    struct Case {
        AppWindow window;
        std::string id;
    } cases[] = {
        {window(501, "com.example.writer", "Draft", 4711, 1), "app|com.example.writer|4711"},
        {window(501, "com.example.writer", "Draft", std::nullopt, 3), "app|com.example.writer|i3"},
        {window(501, std::nullopt, "Draft", 4711, 1), "app|501|4711"},
        {window(501, std::nullopt, "Draft", std::nullopt, 2), "app|501|i2"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.window.id(), c.id);
}

TEST(AppWindow, StateWordsFollowTheFlagsInTheirOrder) {
    // The last case fixes the order of the words: with all three flags set, minimized comes first,
    // then hidden, then full screen.
    struct Case {
        bool minimized, hidden, fullScreen;
        Strings words;
    } cases[] = {
        {false, false, false, {}},
        {true, false, false, {"minimized"}},
        {false, true, false, {"hidden"}},
        {false, false, true, {"full screen"}},
        {true, true, true, {"minimized", "hidden", "full screen"}},
    };
    for (const auto& c : cases) {
        AppWindow w = window(1, "a", "t", 1, 1);
        w.isMinimized = c.minimized;
        w.isHidden = c.hidden;
        w.isFullScreen = c.fullScreen;
        EXPECT_EQ(w.state(), c.words);
    }
}

// Equality takes in the frame although the id does not: after a move by one point both windows
// still have the id "app|a|7", yet they compare unequal.
TEST(AppWindow, EqualWindowsHashAlikeAndAMovedFrameMakesAnotherWindow) {
    AppWindow a = window(1, "a", "Draft", 7, 1);
    AppWindow moved = a;
    moved.frame.origin.x += 1;
    EXPECT_EQ(std::hash<AppWindow>{}(a), std::hash<AppWindow>{}(window(1, "a", "Draft", 7, 1)));
    EXPECT_NE(a, moved);
    // Three insertions leave two entries, because the repeated a is found by hash and equality
    // together. If equal windows hashed differently, the set could hold a twice.
    std::unordered_set<AppWindow> set{a, moved, a};
    EXPECT_EQ(set.size(), 2u);
}

TEST(RunningApp, IdIsTheBundleIdentifierElseThePid) {
    EXPECT_EQ(app(42, "com.example.writer").id(), "com.example.writer");
    EXPECT_EQ(app(42, std::nullopt).id(), "42");
}

TEST(AppWindowStore, ListsStandardTitledWindowsOfAtLeastAHundredPointsOrMinimized) {
    using Candidate = AppWindowStore::Candidate;
    // Each side is measured on its own and 100 itself passes: 100x100 is listed, 99x400 and 400x99
    // are not. Being minimized lifts the size rule, so 10x10 passes. An absent subrole is accepted
    // for an AXWindow, whereas a dialog or floating subrole is refused at any size.
    struct Case {
        Candidate candidate;
        bool listed;
    } cases[] = {
        {{"AXWindow", "AXStandardWindow", "Draft", {100, 100}, false}, true},
        {{"AXWindow", "AXStandardWindow", "Draft", {99, 400}, false}, false},
        {{"AXWindow", "AXStandardWindow", "Draft", {400, 99}, false}, false},
        {{"AXWindow", "AXStandardWindow", "Draft", {10, 10}, true}, true},
        {{"AXWindow", std::nullopt, "Draft", {800, 600}, false}, true},
        {{"AXWindow", "AXDialog", "Draft", {800, 600}, false}, false},
        {{"AXWindow", "AXFloatingWindow", "Draft", {800, 600}, false}, false},
        {{"AXWindow", "AXStandardWindow", "", {800, 600}, false}, false},
        {{"", "AXStandardWindow", "Draft", {800, 600}, false}, false},
        {{"AXSheet", std::nullopt, "Draft", {800, 600}, false}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AppWindowStore::listed(c.candidate), c.listed)
            << c.candidate.role << " " << c.candidate.subrole.value_or("-") << " '" << c.candidate.title << "' "
            << c.candidate.size.width << "x" << c.candidate.size.height << " " << c.candidate.isMinimized;
}

TEST(AppWindowStore, CandidatesLeaveOutThisProgramBrowsersAndExcludedAppsButNeverAnAppWithoutIdentifier) {
    // Each rule removes one app: the own identifier takes 2, the browser set 3 and the excluded
    // set 5. App 4 has no identifier to compare, so no rule can match it and it stays.
    std::vector<RunningApp> apps{app(1, "com.example.writer"), app(2, "app.norvale.Norvale"), app(3, "com.example.surfer"),
                                 app(4, std::nullopt),          app(5, "com.example.ledger"),  app(6, "com.example.idle")};
    AppWindowStore::BundleIDs browsers{"com.example.surfer"};
    AppWindowStore::BundleIDs excluded{"com.example.ledger"};
    EXPECT_EQ(pids(AppWindowStore::candidates(apps, browsers, excluded, std::string("app.norvale.Norvale"))),
              (std::vector<std::int32_t>{1, 4, 6}));
    // With empty sets and no own identifier nothing is removed. App 4 is the one at risk here: a
    // plain comparison of its absent identifier with the absent own one would call them equal and
    // drop it.
    EXPECT_EQ(pids(AppWindowStore::candidates(apps, {}, {}, std::nullopt)), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6}));
}

TEST(AppWindowStore, RunningAppsAreTheRegularLiveOnesNamedByNameElseIdentifierElseApp) {
    // Apps 2 and 6 fall out by their policy and 3 because it has terminated. App 4 has no name and
    // takes its identifier instead; app 5 has neither and becomes "App". The hidden flag of app 4
    // is carried over.
    std::vector<RunningApplication> running{
        {.pid = 1, .bundleIdentifier = "com.example.writer", .localizedName = "Writer"},
        {.pid = 2, .bundleIdentifier = "com.example.helper", .localizedName = "Helper", .policy = ActivationPolicy::accessory},
        {.pid = 3, .bundleIdentifier = "com.example.gone", .localizedName = "Gone", .terminated = true},
        {.pid = 4, .bundleIdentifier = "com.example.nameless", .hidden = true},
        {.pid = 5},
        {.pid = 6, .localizedName = "Agent", .policy = ActivationPolicy::prohibited},
    };
    EXPECT_EQ(AppWindowStore::runningApps(running),
              (std::vector<RunningApp>{{1, "com.example.writer", "Writer", false},
                                       {4, "com.example.nameless", "com.example.nameless", true},
                                       {5, std::nullopt, "App", false}}));
}

TEST(AppWindowStore, AppsWithoutAListedWindowKeepTheirOrder) {
    std::vector<RunningApp> chosen{app(1, "a"), app(2, "b"), app(3, "c"), app(4, "d")};
    // The windows come in the order 3, 1, but the result follows the order of chosen: 2, then 4.
    std::vector<AppWindow> listed{window(3, "c", "x", 1, 1), window(1, "a", "y", 2, 1)};
    EXPECT_EQ(pids(AppWindowStore::withoutWindows(chosen, listed)), (std::vector<std::int32_t>{2, 4}));
}

TEST(AppWindowStore, TheFirstWindowWithAnIdKeepsItsElement) {
    // The first two windows have no number and the same place, so both get the id "app|a|i1". The
    // element 10 must survive there: if the later one overwrote it, a command for the first row
    // would reach element 11.
    std::vector<AppWindowStore::Raw> raws{
        {window(1, "a", "First", std::nullopt, 1), AXElement{1, 10}},
        {window(1, "a", "Same place", std::nullopt, 1), AXElement{1, 11}},
        {window(1, "a", "Numbered", 9, 2), AXElement{1, 12}},
    };
    auto table = AppWindowStore::elementsOf(raws);
    EXPECT_EQ(table.size(), 2u);
    EXPECT_EQ(table.at("app|a|i1"), (AXElement{1, 10}));
    EXPECT_EQ(table.at("app|a|9"), (AXElement{1, 12}));
}

TEST(AppWindowStore, ExcludedListStaysSortedWithoutRepeats) {
    // The result is sorted even when the app was not in the list, as with "com.x", and a repeated
    // "com.a" shrinks to one. Sorting and matching respect case: adding "A" beside "a" keeps both,
    // with capitals first.
    struct Case {
        Strings stored;
        std::string app;
        bool excluded;
        Strings after;
    } cases[] = {
        {{}, "com.b", true, {"com.b"}},
        {{"com.b"}, "com.b", true, {"com.b"}},
        {{"com.c", "com.a"}, "com.b", true, {"com.a", "com.b", "com.c"}},
        {{"com.c", "com.a"}, "com.x", false, {"com.a", "com.c"}},
        {{"com.a", "com.b", "com.a"}, "com.b", false, {"com.a"}},
        {{"b", "B", "a"}, "A", true, {"A", "B", "a", "b"}},
    };
    for (const auto& c : cases) EXPECT_EQ(AppWindowStore::excludedAfter(c.stored, c.app, c.excluded), c.after);
}

TEST(AppWindowStore, AStoredExclusionOfAnotherKindIsPassedOverAloneAndWrittenBack) {
    using Array = PlistValue::Array;
    // The column read holds the identifiers that take effect, written what the next change stores.
    // Elements that are not text, 42 and true, have no effect but are written back after the
    // sorted texts, in their old order. A value that is no array cannot be merged, so it comes
    // back in discarded and the list starts afresh.
    struct Case {
        const char* what;
        std::optional<PlistValue> stored;
        AppWindowStore::BundleIDs read;
        Array written;  // after excluding "com.b"
        std::optional<PlistValue> discarded;
    } cases[] = {
        {"nothing stored", std::nullopt, {}, {"com.b"}, std::nullopt},
        {"texts", PlistValue(Array{"com.c", "com.a"}), {"com.a", "com.c"}, {"com.a", "com.b", "com.c"}, std::nullopt},
        {"a number among them", PlistValue(Array{"com.c", 42, "com.a", true}), {"com.a", "com.c"},
         {"com.a", "com.b", "com.c", 42, true}, std::nullopt},
        {"no array", PlistValue("com.a"), {}, {"com.b"}, PlistValue("com.a")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AppWindowStore::excludedIn(c.stored), c.read) << c.what;
        auto write = AppWindowStore::excludedWritten(c.stored, "com.b", true);
        EXPECT_EQ(write.value, c.written) << c.what;
        EXPECT_EQ(write.discarded, c.discarded) << c.what;
    }
}

TEST(AppWindowStore, AppsSortByNameAsTheFileViewerDoesAndKeepTiesInOrder) {
    // Digits compare as numbers, so "App 9" precedes "App 10", and case is ignored, so "atlas"
    // comes before "Writer". "writer" and "Writer" tie and keep their input order, 1 then 4, which
    // calls for a stable sort.
    std::vector<RunningApp> apps{app(1, "a", "writer"), app(2, "b", "App 10"), app(3, "c", "App 9"),
                                 app(4, "d", "Writer"), app(5, "e", "atlas")};
    EXPECT_EQ(pids(AppWindowStore::byName(apps)), (std::vector<std::int32_t>{3, 2, 5, 1, 4}));
}

}  // namespace
}  // namespace norvale
