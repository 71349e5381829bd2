/*
 * Runs AppWindowStore against a simulated desktop, from reading the windows to commands, pins,
 * exclusions and icons. A test either finishes a refresh itself or starts the store and lets the
 * loop deliver launches, quits and timer ticks. Commands for a window take a row copied from the
 * last read, so tests refresh first, and they run the loop until idle before looking at the
 * outcome. Changes to the lists show in version() and in the count of callbacks. Settings and pins
 * both live in UserDefaults::app(), which the fixture fills before the test body runs.
 */
#include "Model/AppIcons.h"
#include "Model/AppWindowStore.h"

#include "Browsers/BrowserDetection.h"
#include "Browsers/SourceTestSupport.h"
#include "Model/PinStore.h"
#include "Tab/BrowserRegistry.h"
#include "Platform/DesktopFixture.h"
#include "Platform/KeptValues.h"
#include "System/UserDefaults.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace norvale {
namespace {

using Strings = std::vector<std::string>;

// Apps of every kind the store meets: a writer with one window of each sort the read must tell apart, a
// hidden app, an app without a bundle identifier whose window has no number, an app the user excluded, a
// browser, an app with no window, and a notepad whose windows are known only by their place.
constexpr const char* kScene = R"({
  "apps": [
    {"name": "Writer", "bundleIdentifier": "com.example.writer", "pid": 701,
     "windows": [{"number": 801, "title": "Draft", "frame": [100, 100, 800, 600]},
                 {"number": 802, "title": "Outline", "frame": [0, 0, 10, 10], "minimized": true},
                 {"number": 803, "title": "", "frame": [50, 50, 900, 700]},
                 {"number": 804, "title": "Palette", "frame": [900, 100, 300, 400], "subrole": "AXFloatingWindow"},
                 {"number": 805, "title": "Narrow", "frame": [0, 0, 99, 400]},
                 {"number": 806, "title": "Chapter 2", "frame": [120, 120, 800, 600], "fullScreen": true}]},
    {"name": "Sketch", "bundleIdentifier": "com.example.sketch", "pid": 702, "hidden": true,
     "windows": [{"number": 811, "title": "Board", "frame": [200, 200, 640, 480]}]},
    {"name": "tool", "path": "/usr/local/bin/tool.app", "pid": 703,
     "windows": [{"number": 821, "title": "Console", "frame": [10, 10, 500, 300], "reportsNumber": false}]},
    {"name": "Ledger", "bundleIdentifier": "com.example.ledger", "pid": 704,
     "windows": [{"number": 831, "title": "Accounts", "frame": [0, 0, 500, 500]}]},
    {"name": "Surfer", "bundleIdentifier": "com.example.surfer", "pid": 705, "urlSchemes": ["http", "https"],
     "windows": [{"number": 841, "title": "Start page", "frame": [0, 0, 900, 700]}]},
    {"name": "Idle", "bundleIdentifier": "com.example.idle", "pid": 706},
    {"name": "Notepad", "bundleIdentifier": "com.example.notepad", "pid": 707,
     "windows": [{"number": 851, "title": "First", "frame": [300, 300, 400, 300], "reportsNumber": false},
                 {"number": 852, "title": "Second", "frame": [340, 340, 400, 300], "reportsNumber": false}]}
  ],
  "frontmost": "com.example.writer"
})";

class AppWindowStoreTest : public sim::DesktopFixture {
protected:
    // The members are constructed before this body runs, so the store exists ahead of the scene.
    // The exclusion of Ledger is stored before a test can ask for a read, so even the first read
    // leaves that app out.
    AppWindowStoreTest() {
        load(kScene);
        UserDefaults::app().set(AppWindowStore::kExcludedKey, PlistValue(PlistValue::Array{PlistValue("com.example.ledger")}));
        store.connectWindowChain([this] { ++chainTold; });
    }

    void finish(Task<void> task) { sourcetest::finish(loop, std::move(task)); }
    void refresh() { finish(store.refresh()); }

    Strings ids() const {
        Strings list;
        for (const auto& window : store.windows()) list.push_back(window.id());
        return list;
    }
    Strings titles() const {
        Strings list;
        for (const auto& window : store.windows()) list.push_back(window.title);
        return list;
    }
    bool lists(std::string_view title) const {
        return std::any_of(store.windows().begin(), store.windows().end(),
                           [&](const AppWindow& window) { return window.title == title; });
    }
    // The listed window of that title; an empty one, and a failure of the test, when there is none.
    AppWindow listed(std::string_view title) const {
        auto it = std::find_if(store.windows().begin(), store.windows().end(),
                               [&](const AppWindow& window) { return window.title == title; });
        // A fatal gtest assertion is only possible in a function returning void, so this one
        // records the failure and goes on with an empty window. Tests that act on the row
        // therefore assert lists() first, to avoid sending a command for an empty window.
        EXPECT_NE(it, store.windows().end()) << title;
        return it != store.windows().end() ? *it : AppWindow{};
    }
    // Counts the AXPress actions among the recorded calls; a test clears the calls beforehand to
    // count only its own.
    std::size_t presses() {
        auto calls = desktop().calls();
        return std::size_t(std::count_if(calls.begin(), calls.end(), [](const sim::SimDesktop::Call& call) {
            return call.kind == sim::SimDesktop::CallKind::perform && call.name == "AXPress";
        }));
    }

    // The order matters: detection is built from registry, and store from detection and pins. C++
    // constructs members in the order of declaration and destroys them in reverse, so the store
    // goes before the objects handed to it.
    BrowserRegistry registry;
    BrowserDetection detection{registry};
    PinStore pins{UserDefaults::app()};
    AppWindowStore store{detection, pins};
    int chainTold = 0;
};

TEST_F(AppWindowStoreTest, AReadListsEveryOtherAppsWindowsWithTheirStateAndTheAppsWithoutOne) {
    refresh();

    // Of Writer's six windows three fall out: 803 has no title, 804 is a floating window and 805
    // is 99 wide. 802 measures only 10x10 but stays because it is minimized. Console, First and
    // Second report no number, so their ids use the place.
    EXPECT_EQ(ids(), (Strings{"app|com.example.writer|801", "app|com.example.writer|802", "app|com.example.writer|806",
                              "app|com.example.sketch|811", "app|703|i1", "app|com.example.notepad|i1",
                              "app|com.example.notepad|i2"}));
    EXPECT_EQ(titles(), (Strings{"Draft", "Outline", "Chapter 2", "Board", "Console", "First", "Second"}));
    EXPECT_EQ(listed("Outline").state(), (Strings{"minimized"}));
    EXPECT_EQ(listed("Board").state(), (Strings{"hidden"}));
    EXPECT_EQ(listed("Chapter 2").state(), (Strings{"full screen"}));
    // Chapter 2 is the third listed window of Writer but its sixth element. The place is taken
    // before the filter, so it does not shift when a neighbour stops being listed.
    EXPECT_EQ(listed("Chapter 2").index, 6) << "places count the elements that were not listed";
    EXPECT_EQ(listed("Draft").frame, (Rect{{100, 100}, {800, 600}}));
    EXPECT_EQ(listed("Draft").appName, "Writer");
    EXPECT_FALSE(listed("Console").bundleID);

    // The excluded app and the browser are not read, so neither is among the apps without a window.
    ASSERT_EQ(store.emptyApps().size(), 1u);
    EXPECT_EQ(store.emptyApps()[0].name, "Idle");
    EXPECT_EQ(store.version(), 1);
    EXPECT_EQ(chainTold, 1);
    // One element is kept for each of the seven rows, since their ids all differ.
    EXPECT_EQ(store.elements().size(), 7u);
    // The read sets a time-out of 0.3 on the app's element, which limits how long an app that does
    // not answer can hold it up.
    EXPECT_NEAR(desktop().messagingTimeout(desktop().applicationElement(701)), 0.3, 1e-6);
    EXPECT_FALSE(store.reading());
}

TEST_F(AppWindowStoreTest, OnlyAReadThatFindsSomethingNewRaisesTheVersion) {
    refresh();
    // The second read finds the same windows, so neither the version nor the callback count moves.
    refresh();
    EXPECT_EQ(store.version(), 1);
    EXPECT_EQ(chainTold, 1);

    // The window moves from 100 to 110 and keeps its id, so the change shows only if the read
    // compares frames as well.
    desktop().setWindowFrame(801, Rect{{110, 100}, {800, 600}});
    refresh();
    EXPECT_EQ(store.version(), 2);
    EXPECT_EQ(chainTold, 2);
    EXPECT_EQ(listed("Draft").frame, (Rect{{110, 100}, {800, 600}}));
}

TEST_F(AppWindowStoreTest, ARefreshAskedForDuringAReadReturnsAtOnce) {
    // The spawned read runs at once up to its first wait, which is why reading() is already true
    // on the next line, before the loop has run.
    spawn(store.refresh());
    EXPECT_TRUE(store.reading());
    bool second = false;
    // The lambda captures nothing and gets the store and the flag as arguments. Captures would
    // live in the temporary closure, which is gone after this statement, while a suspended
    // coroutine could still use them.
    spawn([](AppWindowStore& store, bool& done) -> Task<void> {
        co_await store.refresh();
        done = true;
    }(store, second));
    EXPECT_TRUE(second) << "the second request did not wait for the read";
    loop.runUntilIdle();
    EXPECT_EQ(store.version(), 1);
}

TEST_F(AppWindowStoreTest, SwitchedOffOrUntrustedTheStoreReadsNothingAndKeepsItsLists) {
    refresh();
    // Sketch quits while the store is not watching, so a read would lose "Board". Finding it still
    // listed proves that the refresh read nothing.
    desktop().quit(702);

    UserDefaults::app().set(AppWindowStore::kEnabledKey, PlistValue(false));
    EXPECT_FALSE(AppWindowStore::enabled());
    refresh();
    EXPECT_EQ(listed("Board").pid, 702);

    // The switch goes back on so that the missing trust alone can stop the next read. Sketch is
    // still gone, so a read would have raised the version to 2.
    UserDefaults::app().set(AppWindowStore::kEnabledKey, PlistValue(true));
    desktop().setTrusted(false);
    refresh();
    EXPECT_EQ(store.version(), 1);
}

TEST_F(AppWindowStoreTest, AnAppWhoseWindowListCannotBeReadCountsAsWithoutWindows) {
    desktop().setAppResponseDelay(707, 5);
    spawn(store.refresh());
    // The app answers after 5 but the loop gets only 2, so the read can end in time only by giving
    // up on Notepad.
    loop.runUntil([&] { return !store.reading(); }, 2);
    ASSERT_FALSE(store.reading()) << "the hung app held the read past its time-out";
    EXPECT_EQ(std::count_if(store.windows().begin(), store.windows().end(), [](const AppWindow& w) { return w.pid == 707; }), 0);
    // Idle has no window and Notepad could not be asked, and both land in the same list, in the
    // order of the scene.
    ASSERT_EQ(store.emptyApps().size(), 2u);
    EXPECT_EQ(store.emptyApps()[1].name, "Notepad");
}

TEST_F(AppWindowStoreTest, LaunchingAndQuittingAppsAndTheTimerReadAgain) {
    // Starting the store brings a first read without a call to refresh(), and from here on
    // launches and quits lead to further ones.
    store.start();
    loop.runUntilIdle();
    EXPECT_EQ(store.windows().size(), 7u);

    desktop().quit(701);
    loop.runUntilIdle();
    EXPECT_EQ(titles(), (Strings{"Board", "Console", "First", "Second"}));

    int pid = desktop().addApp(sim::SimDesktop::App{.bundleIdentifier = "com.example.late", .name = "Late"});
    loop.runUntilIdle();
    ASSERT_EQ(store.emptyApps().size(), 2u);
    EXPECT_EQ(store.emptyApps()[1].pid, pid);

    // A new window announces nothing; the 10 s timer finds it.
    desktop().addWindow(sim::SimDesktop::Window{.pid = pid, .frame = Rect{{0, 0}, {400, 400}}, .title = "Later"});
    // Nine seconds stay short of the timer's period, so the count is still 4. Three more make
    // twelve, past the tenth second, and the fifth window appears.
    loop.advance(9);
    loop.runUntilIdle();
    EXPECT_EQ(store.windows().size(), 4u);
    loop.advance(3);
    loop.runUntilIdle();
    EXPECT_EQ(store.windows().size(), 5u);
}

TEST_F(AppWindowStoreTest, RaisingAHiddenAppsWindowUnhidesTheAppAndBringsTheWindowForward) {
    refresh();
    ASSERT_TRUE(lists("Board"));
    // Writer is frontmost in the scene, so both the active app and the front window have to
    // change. The task covers the read after the raise too, so the new state can be checked
    // without another refresh.
    finish(store.raise(listed("Board")));
    EXPECT_FALSE(desktop().app(702)->hidden);
    EXPECT_EQ(desktop().frontmostPid(), 702);
    EXPECT_EQ(desktop().windows().front().number, 811u);
    EXPECT_TRUE(listed("Board").state().empty()) << "the raise reads again";
}

TEST_F(AppWindowStoreTest, ShowStartsTheRaiseAndReturns) {
    refresh();
    ASSERT_TRUE(lists("Draft"));
    // Unlike raise(), this hands back no task to wait for; the window comes forward only while the
    // loop runs.
    store.show(listed("Draft"));
    loop.runUntilIdle();
    EXPECT_EQ(desktop().windows().front().number, 801u);
}

TEST_F(AppWindowStoreTest, MinimizeCloseAndHideActOnTheWindowAndReadAgain) {
    refresh();
    ASSERT_TRUE(lists("Draft") && lists("Chapter 2"));
    // The command only starts the work. The loop has to run dry before the desktop is checked, and
    // before the next command takes its row from the list that the new read made.
    store.minimize(listed("Draft"));
    loop.runUntilIdle();
    EXPECT_TRUE(desktop().window(801)->minimized);
    EXPECT_EQ(listed("Draft").state(), (Strings{"minimized"}));

    store.close(listed("Chapter 2"));
    loop.runUntilIdle();
    EXPECT_FALSE(desktop().window(806));
    auto left = titles();
    EXPECT_EQ(std::count(left.begin(), left.end(), "Chapter 2"), 0);

    // Hiding concerns the whole app, so it takes a pid and needs no row. The windows stay listed
    // and get the word "hidden".
    store.hide(707);
    loop.runUntilIdle();
    EXPECT_TRUE(desktop().app(707)->hidden);
    EXPECT_EQ(listed("First").state(), (Strings{"hidden"}));
}

TEST_F(AppWindowStoreTest, CommandsForAWindowTheLastReadDidNotSeeDoNothing) {
    refresh();
    ASSERT_TRUE(lists("Draft"));
    AppWindow unknown = listed("Draft");
    // The new number turns the id into "app|com.example.writer|999", for which the last read kept
    // no element. The pid and title are still right, so they must not be enough to find a window.
    unknown.windowID = 999;
    // Forgets the calls that the refresh made, so that an empty list at the end means the commands
    // sent nothing at all.
    desktop().clearCalls();
    store.minimize(unknown);
    EXPECT_FALSE(store.reading()) << "no read was started";
    store.close(unknown);
    EXPECT_FALSE(store.reading());
    loop.runUntilIdle();
    EXPECT_TRUE(desktop().calls().empty());
}

TEST_F(AppWindowStoreTest, ACloseOnAPlaceKeyedRowAfterTheWindowsChangedOrderClosesNothing) {
    refresh();
    AppWindow second = listed("Second");
    ASSERT_EQ(second.id(), "app|com.example.notepad|i2");

    // The user brings "Second" forward; the next read finds "First" in the second place.
    desktop().setWindowOrder({852, 851});
    refresh();
    ASSERT_EQ(listed("First").id(), "app|com.example.notepad|i2");
    // Taken after the second read, so that the last check measures only what the successful close
    // brings about.
    int version = int(store.version());

    desktop().clearCalls();
    // The old row still says i2, and after the new read i2 belongs to "First". Looking up the
    // element by id alone would close the wrong window, so the row must also agree with what the
    // last read saw under that id.
    store.close(second);
    store.minimize(second);
    loop.runUntilIdle();
    EXPECT_TRUE(desktop().window(851));
    EXPECT_TRUE(desktop().window(852));
    EXPECT_FALSE(desktop().window(851)->minimized);
    EXPECT_FALSE(desktop().window(852)->minimized);
    // Goes further than the windows still being there: no button was pressed on either of them.
    EXPECT_EQ(presses(), 0u);

    // The row as the last read gave it still works.
    ASSERT_TRUE(lists("Second"));
    // The fresh copy carries the id that "Second" has now, i1, and matches the last read, so the
    // close goes through and leaves 851 alone.
    store.close(listed("Second"));
    loop.runUntilIdle();
    EXPECT_FALSE(desktop().window(852));
    EXPECT_TRUE(desktop().window(851));
    EXPECT_GT(store.version(), version);
}

TEST_F(AppWindowStoreTest, ARaiseOnAPlaceKeyedRowThatNowNamesAnotherWindowRaisesNothing) {
    refresh();
    ASSERT_TRUE(lists("Second"));
    AppWindow second = listed("Second");
    desktop().setWindowOrder({852, 851});
    refresh();
    // Puts Writer and its window 801 in front, so that raising either Notepad window would show in
    // both checks below.
    desktop().raiseWindow(801);
    desktop().activate(701);
    finish(store.raise(second));
    EXPECT_EQ(desktop().frontmostPid(), 701);
    EXPECT_EQ(desktop().windows().front().number, 801u);
}

TEST_F(AppWindowStoreTest, AppWindowPinsFollowTheReadWindows) {
    // The pin is made with pid 0 and before the first read. It carries the app name, title and
    // frame of Draft, and the refresh then links it to that window, filling in the key and the
    // number 801.
    PinnedWindow pinned{.pid = 0, .appName = "Writer", .isBrowserWindow = false,
                        .frame = PinnedWindow::Frame{100, 100, 800, 600}};
    ASSERT_TRUE(pins.toggleWindow(pinned, "Draft", "com.example.writer", std::nullopt));
    refresh();
    ASSERT_TRUE(pins.pins().at(0).window);
    EXPECT_EQ(pins.pins()[0].window->key, std::optional<std::string>("app|com.example.writer|801"));
    EXPECT_EQ(pins.pins()[0].window->windowID, std::optional<std::uint32_t>(801));

    // The app quits: its pin is unlinked but kept.
    desktop().quit(701);
    refresh();
    ASSERT_EQ(pins.pins().size(), 1u);
    // Unlinked and missing are two states: when the app has quit, the key is cleared but missing
    // stays false.
    EXPECT_FALSE(pins.pins()[0].window->key);
    EXPECT_FALSE(pins.pins()[0].window->missing);
}

TEST_F(AppWindowStoreTest, TheWindowServerTellsWhichNumbersStillExist) {
    // An empty question gets an empty answer, not the numbers of all windows. The function is
    // static and works without a read of the store.
    EXPECT_TRUE(AppWindowStore::existing({}).empty());
    EXPECT_EQ(AppWindowStore::existing({801, 999, 811}), (std::set<std::uint32_t>{801, 811}));
}

TEST_F(AppWindowStoreTest, TheSettingsListHasEveryRegularAppButBrowsersAndThisProgramExcludedOnesIncluded) {
    Strings names;
    for (const auto& app : store.listableApps()) names.push_back(app.name);
    // Names sort without regard to case, so "tool" falls between "Sketch" and "Writer". Ledger is
    // present although excluded; Surfer, which opens http and https, is left out as a browser. No
    // refresh is needed.
    EXPECT_EQ(names, (Strings{"Idle", "Ledger", "Notepad", "Sketch", "tool", "Writer"}));
}

TEST_F(AppWindowStoreTest, ExclusionsAreStoredSortedAndHonouredByTheNextRead) {
    // Excluding the same app twice stores it once, and lifting an exclusion that was never there
    // changes nothing.
    AppWindowStore::setExcluded("com.example.writer", true);
    AppWindowStore::setExcluded("com.example.writer", true);
    AppWindowStore::setExcluded("com.example.absent", false);
    EXPECT_EQ(UserDefaults::app().value(AppWindowStore::kExcludedKey),
              PlistValue(PlistValue::Array{PlistValue("com.example.ledger"), PlistValue("com.example.writer")}));
    refresh();
    EXPECT_EQ(titles(), (Strings{"Board", "Console", "First", "Second"}));

    AppWindowStore::setExcluded("com.example.ledger", false);
    refresh();
    EXPECT_EQ(listed("Accounts").pid, 704);
}

TEST_F(AppWindowStoreTest, AnExclusionThatIsNotTextIsPassedOverAloneAndKeptAtTheNextChange) {
    // The number 42 cannot name an app, but it must not cost Ledger its exclusion either.
    UserDefaults::app().set(AppWindowStore::kExcludedKey,
                            PlistValue(PlistValue::Array{PlistValue("com.example.ledger"), PlistValue(42)}));
    refresh();
    EXPECT_TRUE(std::ranges::none_of(titles(), [](const std::string& title) { return title == "Accounts"; }));

    AppWindowStore::setExcluded("com.example.writer", true);
    // The new identifier is sorted in among the texts, and 42 follows them.
    EXPECT_EQ(UserDefaults::app().value(AppWindowStore::kExcludedKey),
              PlistValue(PlistValue::Array{PlistValue("com.example.ledger"), PlistValue("com.example.writer"), PlistValue(42)}));
    // The array could be merged, so there was nothing to set aside.
    EXPECT_TRUE(testing::keptValues(UserDefaults::app(), AppWindowStore::kExcludedKey).empty());
}

TEST_F(AppWindowStoreTest, AStoredListThatIsNoArrayExcludesNothingAndIsKeptAsideAtTheNextChange) {
    // The bare text reads like an identifier but is not taken for a list of one: after the change
    // only Writer is excluded.
    UserDefaults::app().set(AppWindowStore::kExcludedKey, PlistValue("com.example.ledger"));
    AppWindowStore::setExcluded("com.example.writer", true);
    EXPECT_EQ(UserDefaults::app().value(AppWindowStore::kExcludedKey),
              PlistValue(PlistValue::Array{PlistValue("com.example.writer")}));
    auto kept = testing::keptValues(UserDefaults::app(), AppWindowStore::kExcludedKey);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept.front().second, PlistValue("com.example.ledger"));
}

TEST_F(AppWindowStoreTest, TheSwitchIsOnWhenAbsent) {
    // A missing value has to be told apart from a stored false, as only the latter switches the
    // store off.
    UserDefaults::app().remove(AppWindowStore::kEnabledKey);
    EXPECT_TRUE(AppWindowStore::enabled());
}

// One pixel is enough, as the tests tell icons apart by their name.
Image picture(std::string name) { return Image{1, 1, {0xff000000u}, std::move(name)}; }

TEST_F(AppWindowStoreTest, AnIconKeptForAPidIsNeverShownForAnotherAppThatGetsThePid) {
    int pid = desktop().addApp(sim::SimDesktop::App{.pid = 4100, .bundleIdentifier = "com.example.icons.first",
                                                    .name = "First", .icon = picture("first")});
    // This lookup is what makes an entry for the pid; without it the next app could not meet a
    // stale one.
    EXPECT_EQ(AppIcons::icon(std::int32_t(pid))->name, "first");
    desktop().quit(pid);
    // Without the store watching, the pid's entry stays; the bundle identifier still tells the apps apart.
    desktop().addApp(sim::SimDesktop::App{.pid = 4100, .bundleIdentifier = "com.example.icons.second",
                                          .name = "Second", .icon = picture("second")});
    EXPECT_EQ(AppIcons::icon(std::int32_t(4100))->name, "second");

    EXPECT_FALSE(AppIcons::icon(std::int32_t(4199))) << "no app runs with that pid";
}

TEST_F(AppWindowStoreTest, TheStoreDropsAnEndedAppsIcon) {
    store.start();
    // Pid and bundle identifier will both be the same for the next app, so comparing identifiers
    // cannot reveal the change. Only dropping the entry when the app ends lets the new icon
    // appear.
    int pid = desktop().addApp(sim::SimDesktop::App{.pid = 4200, .bundleIdentifier = "com.example.icons.same",
                                                    .name = "Same", .icon = picture("before")});
    loop.runUntilIdle();
    EXPECT_EQ(AppIcons::icon(std::int32_t(pid))->name, "before");
    desktop().quit(pid);
    // The quit has to reach the store before the next app takes over the pid, so the loop runs in
    // between.
    loop.runUntilIdle();
    desktop().addApp(sim::SimDesktop::App{.pid = 4200, .bundleIdentifier = "com.example.icons.same",
                                          .name = "Same", .icon = picture("after")});
    loop.runUntilIdle();
    EXPECT_EQ(AppIcons::icon(std::int32_t(4200))->name, "after");
}

TEST_F(AppWindowStoreTest, AnInstalledAppsIconComesFromItsBundle) {
    desktop().addBundle(sim::SimDesktop::Bundle{.path = "/Applications/Pictured.app",
                                                .info = BundleInfo{.identifier = "com.example.pictured"},
                                                .icon = picture("pictured")});
    // The spelled-out optional selects the lookup by bundle identifier rather than the one by pid.
    // No identifier and an unknown one both give no icon.
    EXPECT_FALSE(AppIcons::icon(std::optional<std::string>()));
    EXPECT_FALSE(AppIcons::icon(std::optional<std::string>("com.example.nowhere")));
    auto icon = AppIcons::icon(std::optional<std::string>("com.example.pictured"));
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->name, "pictured");
}

}  // namespace
}  // namespace norvale
