// Running a chosen row: the hint for Return, the run of each kind of row, raising without the panel, and
// a pinned window whose browser is not running: its app is started, and the window raised once a read
// finds it within ten seconds.

#include "RowActionsFixture.h"

#include "Platform/Sim/SimDesktop.h"

#include <gtest/gtest.h>

namespace norvale::testing {
namespace {

using Strings = std::vector<std::string>;

// The suite for rows run in a simulated desktop, and the base for WakeUpTest. The tests read the
// effects from the fixture's records: `hidden` counts how often the panel was put away, `opened`
// lists the apps started, and chromeSource() tells which windows were raised and which tabs
// activated. Work is queued on the loop, so it has to run before these are checked.
class RunRowTest : public RowActionsFixture {};

TEST_F(RunRowTest, TheHintForReturnByRow) {
    Pin tabPin{.id = Uuid::random(), .browser = chrome.bundleID, .url = "https://docs.example.com/", .title = "Docs"};
    // The result is dereferenced without a check, so each text passed here has to be one that
    // classify accepts.
    auto intent = [](std::string_view typed) { return *TypedQuery::classify(typed); };
    Account account{*registry.kind(chrome.bundleID), work, std::nullopt};
    SavedWindow trip{.name = "Trip", .browser = chrome.bundleID};
    struct Case {
        const char* what;
        std::optional<Item> row;
        // Whether the row's window is open, handed in because the label is worked out without a
        // model. It decides between "Bring forward" and "Open a window" for an account, and
        // between "Show" and "Reopen" for a saved window.
        bool open;
        const char* hint;
    };
    std::vector<Case> cases{
        {"no row", std::nullopt, false, "Jump"},
        {"a place", Item{Place{.pid = 1, .appName = "Notes"}}, false, "Jump"},
        {"a tab", Item{liveTab("inbox")}, false, "Jump"},
        {"a pin whose tab is open", Item{Item::PinRow{tabPin, liveTab("docs")}}, false, "Jump"},
        {"a pin whose tab isn't open", Item{Item::PinRow{tabPin, std::nullopt}}, false, "Open"},
        {"an account with a window", Item{account}, true, "Bring forward"},
        {"an account without one", Item{account}, false, "Open a window"},
        {"a closed tab", Item{ClosedTab(liveTab("inbox"), 0)}, false, "Reopen"},
        {"a web search", Item{PanelModel::Typed{.intent = intent("red shoes"), .account = account}}, false, "Search"},
        {"an address", Item{PanelModel::Typed{.intent = intent("example.com/a"), .account = account}}, false, "Open"},
        {"a browser window", Item{liveWindow(chrome.bundleID, 1)}, false, "Show"},
        {"an app window", Item{AppWindow{.pid = 7, .appName = "Notes", .title = "Ideas"}}, false, "Show"},
        {"an open saved window", Item{trip}, true, "Show"},
        {"a closed saved window", Item{trip}, false, "Reopen"},
        {"a saved tab", Item{Item::SavedTabRow{trip, 0}}, false, "Open"},
        {"an installed app", Item{InstalledApp{.url = "/Applications/Designer.app", .name = "Designer"}}, false, "Open"},
        {"the undo row", Item{Item::UndoRow{trip}}, false, "Undo"},
        {"every saved window", Item{Item::ShowAllSaved{3}}, false, "Show all"},
        {"every window", Item{Item::ShowAllWindows{3}}, false, "Show all"},
        {"a running app", Item{RunningApp{.pid = 7, .name = "Player"}}, false, "Bring forward"},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(PanelModel::primaryLabel(test.row, false, test.open), test.hint) << test.what;
        // The second argument says that a destination is being picked. It overrides the row, so
        // the hint is "Open there" in each case, even with no row.
        EXPECT_EQ(PanelModel::primaryLabel(test.row, true, test.open), "Open there") << test.what;
    }
}

TEST_F(RunRowTest, TheBarHintFollowsTheSelectionAndThePicker) {
    // Below the first row, so nothing is selected and the hint is the one for no row.
    model->setSelection(-1);
    EXPECT_EQ(model->primaryLabel(), "Jump");
    std::string window = Item{liveWindow(chrome.bundleID, 1)}.id();
    // Finds the window by its id and not by a fixed position, so the test doesn't depend on how
    // the sections are arranged. The limit of 40 ends the search if the row isn't there.
    for (std::int64_t row = 0; row < 40 && !(model->selected() && model->selected()->id() == window); ++row) {
        model->setSelection(row);
    }
    ASSERT_EQ(model->selected()->id(), window);
    EXPECT_EQ(model->primaryLabel(), "Show");
    model->chooseDestination();
    EXPECT_EQ(model->primaryLabel(), "Open there");
}

TEST_F(RunRowTest, RowsThatLeadNowhereDoNothing) {
    // A browser that isn't in the registry, so the typed address has nowhere to open.
    Account nowhere{BrowserKind{.bundleID = "org.example.Gone", .name = "Gone"}, std::nullopt, std::nullopt};
    SavedWindow trip{.name = "Trip", .browser = chrome.bundleID, .tabs = {SavedTab{"Air", "https://air.example.com/"}}};
    model->confirm(Item{PanelModel::Typed{.intent = *TypedQuery::classify("example.com"), .account = nowhere,
                                          .url = "https://example.com/"}});
    // Trip has one tab, so 1 is the first index past the end and -1 lies before the start.
    model->confirm(Item{Item::SavedTabRow{trip, 1}});
    model->confirm(Item{Item::SavedTabRow{trip, -1}});
    loop.runUntilIdle();
    // Each of the three confirms still puts the panel away; what is left out is the opening of a
    // page.
    EXPECT_EQ(hidden, 3);
    EXPECT_TRUE(chromeSource().opened.empty());
}

TEST_F(RunRowTest, RaisingAWindowLeavesThePanelAndATabGoesThroughConfirm) {
    // raise gives back a task, which does its work only once it is spawned and the loop has run.
    spawn(model->runner().raise(Item{liveWindow(chrome.bundleID, 1)}));
    loop.runUntilIdle();
    EXPECT_EQ(hidden, 0);
    EXPECT_EQ(chromeSource().raised, (std::vector<std::int64_t>{1}));

    spawn(model->runner().raise(Item{liveTab("docs")}));
    loop.runUntilIdle();
    // A tab row takes the way of confirm, which hides the panel, whereas the window above was
    // raised with the panel left as it was.
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(chromeSource().activated, (Strings{"docs"}));
}

TEST_F(RunRowTest, ThePinOfAWindowRow) {
    BrowserWindow window = liveWindow(chrome.bundleID, 1);
    std::optional<RowRunner::WindowPin> browser = model->runner().pinnedWindow(Item{window});
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->window.key, Item{window}.id());
    EXPECT_NE(browser->window.pid, 0);
    // A browser window is known by the browser's own number in browserWindowID, so windowID stays
    // empty. For an app window, as further down, windowID is the one that is set.
    EXPECT_EQ(browser->window.windowID, std::nullopt);
    EXPECT_EQ(browser->window.browserWindowID, 1);
    EXPECT_EQ(browser->window.appName, "Chrome");
    EXPECT_TRUE(browser->window.isBrowserWindow);
    // The addresses of the window's tabs are kept along with its key, so the pin still describes
    // the window when the number changes.
    EXPECT_EQ(browser->window.urls, (Strings{"https://mail.example.com/inbox", "https://docs.example.com/"}));
    EXPECT_EQ(browser->window.frontURL, "https://mail.example.com/inbox");
    EXPECT_EQ(browser->window.frame, std::nullopt);
    EXPECT_EQ(browser->title, "Inbox");
    EXPECT_EQ(browser->app, "com.google.Chrome");
    EXPECT_EQ(browser->profile, work);

    // Without a title the pin takes the app's name, and without a bundle ID `app` takes the
    // process id as text, "42". The frame's origin and size are laid out as four numbers: 10, 20,
    // 300, 200.
    AppWindow shown{.pid = 42, .appName = "Tool", .title = "", .windowID = 9, .frame = Rect{{10, 20}, {300, 200}}};
    std::optional<RowRunner::WindowPin> app = model->runner().pinnedWindow(Item{shown});
    ASSERT_TRUE(app);
    EXPECT_EQ(app->window.windowID, 9u);
    EXPECT_FALSE(app->window.isBrowserWindow);
    EXPECT_EQ(app->window.frame, (PinnedWindow::Frame{10, 20, 300, 200}));
    EXPECT_EQ(app->title, "Tool");
    EXPECT_EQ(app->app, "42");
    EXPECT_EQ(app->profile, std::nullopt);

    // The pin of a minimized window keeps no frame, although the window itself still has one here.
    shown.isMinimized = true;
    shown.bundleID = "com.example.Tool";
    app = model->runner().pinnedWindow(Item{shown});
    EXPECT_EQ(app->window.frame, std::nullopt);
    EXPECT_EQ(app->app, "com.example.Tool");

    EXPECT_EQ(model->runner().pinnedWindow(Item{liveTab("inbox")}), std::nullopt);
}

TEST_F(RunRowTest, ATabPinIsAlwaysAwakeAndAWindowPinWhileItsWindowIsOpen) {
    Pin page{.id = Uuid::random(), .browser = chrome.bundleID, .url = "https://nowhere.example/", .title = "Gone"};
    // The page is open in no tab, yet its pin is awake: a page can be opened at any time, so a tab
    // pin isn't checked against the open tabs.
    EXPECT_TRUE(model->isAwake(page));

    Pin window{.id = Uuid::random(), .browser = chrome.bundleID, .title = "Inbox",
               .window = PinnedWindow{.key = Item{liveWindow(chrome.bundleID, 1)}.id(), .isBrowserWindow = true}};
    EXPECT_TRUE(model->isAwake(window));
    // The key alone decides here: one that belongs to no open window, or no key at all, puts the
    // pin to sleep.
    window.window->key = "window|com.google.Chrome|99";
    EXPECT_FALSE(model->isAwake(window));
    window.window->key.reset();
    EXPECT_FALSE(model->isAwake(window));
}

// A pinned browser window whose browser quit: opening the pin starts the browser, and reads of the tabs
// 1.5 s and 5.5 s later look for the window. The browser's window comes back after `back` seconds.
class WakeUpTest : public RunRowTest {
protected:
    // The order matters. The window is pinned while it is still open, and the process id is read
    // before the browser quits. The listing is kept before it is emptied, so browserBackAfter can
    // bring the tabs back. The refresh then lets the model see that the window is gone, and
    // `started` is taken last, as the zero for the times in the tests.
    WakeUpTest() {
        model->togglePin(Item{liveWindow(chrome.bundleID, 1)});
        pin = pins.pins().at(0);
        chromePID = platform::workspace().runningApplications(chrome.bundleID).front().pid;
        desktop().quit(chromePID);
        listing = *scripted(chrome.bundleID).listing;
        scripted(chrome.bundleID).listing = std::vector<BrowserTab>{};
        refresh();
        EXPECT_FALSE(model->isAwake(pin));
        started = loop.now();
    }
    // The browser starts again after `seconds`, its window now numbered 5.
    void browserBackAfter(double seconds) {
        loop.advance(seconds);
        start(chrome.bundleID, "Google Chrome");
        std::vector<BrowserTab> tabs = listing;
        for (BrowserTab& tab : tabs) {
            // With the new number the pin's stored key no longer fits, so the window has to be
            // recognized by something else. Only window 1 is renumbered; the other tabs come back
            // as they were.
            if (tab.windowID == 1) tab.windowID = 5;
        }
        scripted(chrome.bundleID).listing = tabs;
    }
    double elapsed() const { return loop.now() - started; }

    Pin pin{.id = Uuid::random()};
    int chromePID = 0;
    std::vector<BrowserTab> listing;
    double started = 0;
};

TEST_F(WakeUpTest, AWindowBackBeforeTheFirstCheckIsRaisedThen) {
    model->open(pin);
    EXPECT_EQ(opened, (Strings{"com.google.Chrome"}));
    // Opening the pin only starts the browser and leaves this request, which runs out ten seconds
    // later. The panel stays until the window is found.
    ASSERT_TRUE(pins.raiseOnWake);
    EXPECT_DOUBLE_EQ(pins.raiseOnWake->until, started + 10);
    EXPECT_EQ(hidden, 0);

    browserBackAfter(1.0);
    // 1.0 + 0.4 = 1.4 s, just before the first check: the window is already back, but nothing has
    // read the tabs yet.
    loop.advance(0.4);
    EXPECT_EQ(hidden, 0);
    loop.advance(0.1);  // 1.5 s: the first check reads the tabs and links the pin
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(chromeSource().raised, (std::vector<std::int64_t>{5}));
    EXPECT_TRUE(model->isAwake(pin));
    // The request is used up, so a later read doesn't raise the window a second time.
    EXPECT_FALSE(pins.raiseOnWake);
}

TEST_F(WakeUpTest, AWindowBackBetweenTheChecksIsRaisedAtTheSecond) {
    model->open(pin);
    browserBackAfter(3.0);
    // 3.0 + 2.4 = 5.4 s. The check at 1.5 s found an empty listing, and the return at 3 s goes
    // unnoticed until the second check.
    loop.advance(2.4);
    EXPECT_EQ(hidden, 0);
    loop.advance(0.1);  // 5.5 s
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(chromeSource().raised, (std::vector<std::int64_t>{5}));
}

TEST_F(WakeUpTest, TheChecksCountTheTimeTheMacSlept) {
    model->open(pin);
    browserBackAfter(1.0);
    // One second awake and half a second asleep make 1.5 s, so the first check is due on waking. A
    // clock that stops during sleep would stand at 1.0 s and leave the panel up.
    loop.sleepSystem(0.5);
    EXPECT_EQ(hidden, 1);
}

TEST_F(WakeUpTest, AWindowBackAfterTenSecondsIsLinkedButNotRaised) {
    model->open(pin);
    // Past both checks, at 1.5 and 5.5 s, and past the limit of 10 s.
    browserBackAfter(12.0);
    EXPECT_EQ(hidden, 0);
    // This read links the pin to the renumbered window, so the pin is awake again, but the request
    // to raise it has run out.
    refresh();
    EXPECT_TRUE(model->isAwake(pin));
    loop.runUntilIdle();
    EXPECT_EQ(hidden, 0);
    EXPECT_TRUE(chromeSource().raised.empty());
}

TEST_F(WakeUpTest, AWindowThatNeverComesBackIsGivenUpAfterTheSecondCheck) {
    model->open(pin);
    // Taken after the pin is opened, so a read made by opening it wouldn't be counted among the
    // checks.
    int reads = scripted(chrome.bundleID).reads;
    // The app runs again but its listing stays empty, so each check reads the tabs and finds no
    // window.
    start(chrome.bundleID, "Google Chrome");
    loop.advance(1.5);
    EXPECT_EQ(scripted(chrome.bundleID).reads, reads + 1);
    loop.advance(4.0);
    EXPECT_EQ(scripted(chrome.bundleID).reads, reads + 2);
    // Long past the limit: the number of reads stays at two, so no further check was scheduled
    // after 5.5 s.
    loop.advance(30);
    EXPECT_EQ(scripted(chrome.bundleID).reads, reads + 2);
    EXPECT_EQ(hidden, 0);
}

}  // namespace
}  // namespace norvale::testing
