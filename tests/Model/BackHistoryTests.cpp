// The back history against the simulated Mac: what focus changes record, and how back and forward walk
// the places and bring them to the front again.

#include "TabStoreFixture.h"

#include "Model/BackHistory.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace norvale::testing {
namespace {

// A browser stand-in that notes which tabs it was asked to select, and refuses, as a browser may.
class SelectingSource : public ScriptedSource {
public:
    using ScriptedSource::ScriptedSource;
    // Notes the tab before failing, so a test can tell that a tab was asked for even though the
    // selection didn't succeed. The failure comes back as a value in the Result, not as an
    // exception.
    Task<Result<void>> activate(BrowserTab tab) override {
        selected.push_back(tab.tabID);
        co_return std::unexpected(SourceFailure(ScriptRunner::Failure{.number = -1728, .message = "refused"}));
    }
    // Tab IDs in the order they were asked for, refused ones included.
    std::vector<std::string> selected;
};

// Drives a real BackHistory and TabStore on a simulated desktop and a clock that moves only when a
// test moves it. Tests create apps, start the history, then alternate focus changes with waits.
class BackHistoryTest : public sim::DesktopFixture {
protected:
    // The body runs before any member is destroyed, so probes let go here and the work they wake
    // finish while history and store still exist.
    ~BackHistoryTest() override {
        mac.scripting().releaseHungProbes();
        loop.runUntilIdle();
    }

    // A running app with one window titled as the app; returns its pid.
    int app(const std::string& name, ActivationPolicy policy = ActivationPolicy::regular) {
        // The window gets the app's name as its title, so the lists from titles() read as app
        // names. Names must differ within a test, since windows is keyed by them.
        int pid = desktop().addApp(sim::SimDesktop::App{.bundleIdentifier = "com.example." + name, .name = name,
                                                        .bundlePath = "/Applications/" + name + ".app",
                                                        .policy = policy});
        windows[name] = desktop().addWindow(sim::SimDesktop::Window{.pid = pid, .title = name});
        return pid;
    }

    // Chrome installed, running with one window and read once, so the store may ask it for its front tab.
    int chrome() {
        sim::SimDesktop::Bundle bundle{.path = "/Applications/Chrome.app"};
        bundle.info.identifier = "com.google.Chrome";
        bundle.info.name = "Chrome";
        bundle.info.urlTypes = {URLType{"Web site URL", {"http", "https"}}};
        desktop().addBundle(bundle);
        int pid = desktop().addApp(sim::SimDesktop::App{.bundleIdentifier = "com.google.Chrome", .name = "Chrome",
                                                        .bundlePath = "/Applications/Chrome.app"});
        // The title carries the browser's suffix. A place without a tab shows it as "Mail", while
        // windowTitle keeps the whole text.
        windows["Chrome"] = desktop().addWindow(sim::SimDesktop::Window{.pid = pid, .title = "Mail - Google Chrome"});
        store.runningSources();
        bool done = false;
        // The store and the flag come in as parameters, not captures: the lambda is a temporary
        // that is gone once this statement ends, while the coroutine may resume later and keeps
        // its parameters. The flag stays valid because the loop is run before the function
        // returns.
        spawn([](TabStore& store, bool& done) -> Task<void> {
            co_await store.refresh();
            done = true;
        }(store, done));
        loop.runUntilIdle();
        EXPECT_TRUE(done);
        return pid;
    }
    // The at() call throws unless the store has already had Chrome's source built, so a test calls
    // chrome() first.
    SelectingSource& chromeSource() { return *built.at("com.google.Chrome"); }
    // The ID doubles as the title, which makes titles() show tab IDs. The window ID is a fixed 1,
    // unrelated to the desktop's ID kept in windows.
    BrowserTab chromeTab(const std::string& tabID) const {
        return BrowserTab{.browser = *registry.kind("com.google.Chrome"), .windowID = 1, .tabID = tabID, .index = 1,
                          .title = tabID, .url = "https://" + tabID + ".test/", .isActiveInWindow = true};
    }

    // Delivers the focus change without moving the clock, so the settle time has yet to run when
    // this returns.
    void bringForward(int pid) {
        desktop().activate(pid);
        loop.runUntilIdle();
    }
    // Runs the loop once more after the clock has moved, so that work started by a timer is
    // finished before the test looks.
    void wait(double seconds) {
        loop.advance(seconds);
        loop.runUntilIdle();
    }
    // Brings each app forward in turn and lets each be recorded.
    void visit(std::initializer_list<int> pids) {
        // The wait equals the settle time, so every app gets a record of its own. With
        // visit({mail, notes}) the list reads Notes, Mail: newest first.
        for (int pid : pids) {
            bringForward(pid);
            wait(0.3);
        }
    }

    std::vector<std::string> titles(const std::vector<Place>& places) const {
        std::vector<std::string> result;
        for (const auto& place : places) result.push_back(place.title(registry));
        return result;
    }
    std::vector<std::string> titles() const { return titles(history.places()); }

    // The order of these members matters. The store is built from the ones above it and its
    // factory writes to built, and the history is built from the store, so each must be made
    // before its user and destroyed after it.
    BrowserRegistry registry;
    BrowserDetection detection{registry};
    Permissions permissions{registry, CheckRun::picturesAllowed};
    GoogleAccountBook accounts;
    ClosedTabStore closedTabs{UserDefaults::app()};
    // Shares ownership with the store, so what a test scripts or counts here is the very object
    // the store talks to.
    std::map<std::string, std::shared_ptr<SelectingSource>> built;
    std::map<std::string, std::uint32_t> windows;
    TabStore store{registry, detection, permissions,
                   [this](const BrowserKind& kind) {
                       auto source = std::make_shared<SelectingSource>(kind);
                       built[kind.bundleID] = source;
                       return std::shared_ptr<BrowserSource>(source);
                   },
                   accounts, closedTabs};
    BackHistory history{store, registry};
};

TEST_F(BackHistoryTest, ThePlaceInFrontAtLaunchIsRecordedAfterTheSettleTime) {
    int mail = app("Mail");
    bringForward(mail);
    double startedAt = loop.now();
    history.start();
    wait(0.29);
    EXPECT_TRUE(history.places().empty());
    wait(0.02);
    ASSERT_EQ(titles(), (std::vector<std::string>{"Mail"}));
    EXPECT_EQ(history.places().front().windowID, windows["Mail"]);
    EXPECT_NEAR(history.places().front().at - startedAt, 0.3, 1e-6);
}

// Each change restarts the wait. With Notes at 0, Maps at 0.1 and Notes again at 0.2, the record
// is due at 0.5: at 0.49 the list still holds just Mail, at 0.51 Notes has joined it. Maps leaves
// no trace.
TEST_F(BackHistoryTest, ThreeFocusChangesWithinTheSettleTimeGiveOneRecordOfTheLast) {
    int mail = app("Mail"), notes = app("Notes"), maps = app("Maps");
    history.start();
    visit({mail});
    bringForward(notes);
    wait(0.1);
    bringForward(maps);
    wait(0.1);
    bringForward(notes);
    wait(0.29);
    EXPECT_EQ(titles(), (std::vector<std::string>{"Mail"}));
    wait(0.02);
    EXPECT_EQ(titles(), (std::vector<std::string>{"Notes", "Mail"}));
}

TEST_F(BackHistoryTest, ReadersHearOnlyOfAListThatChanged) {
    int mail = app("Mail"), notes = app("Notes");
    history.start();
    visit({mail});
    bool notified = false;
    Tracking watching;
    // Clears the flag and replaces the earlier tracking, so each part of the test hears only of
    // changes after its own call.
    auto listen = [&] {
        notified = false;
        watching = track([&] { history.places(); }, [&] { notified = true; });
    };

    // The same place recorded again takes the new time, but the list holds the same places.
    listen();
    // Five seconds pass with the same app in front, then changed() asks for another record. It is
    // made 0.3 s later, which is why its time equals the clock.
    loop.advance(5);
    history.changed();
    wait(0.3);
    ASSERT_EQ(titles(), (std::vector<std::string>{"Mail"}));
    EXPECT_EQ(history.places().front().at, loop.now());
    EXPECT_FALSE(notified);

    visit({notes});
    EXPECT_TRUE(notified);

    // A burst that ends where it began puts back the list it froze.
    listen();
    // Notes is already the newest place, so a step forward opens a burst without going anywhere.
    // The burst ends after 1 s, and the extra 0.3 s gives a late record time to show itself.
    history.step(-1);
    wait(1.0);
    EXPECT_FALSE(history.burst());
    wait(0.3);
    EXPECT_EQ(titles(), (std::vector<std::string>{"Notes", "Mail"}));
    EXPECT_FALSE(notified);
}

// No app switch takes place: the added window takes the focus within Mail, and the window is part
// of what makes a place.
TEST_F(BackHistoryTest, ANewFocusedWindowOfTheFrontAppIsANewPlace) {
    int mail = app("Mail");
    history.start();
    visit({mail});
    desktop().addWindow(sim::SimDesktop::Window{.pid = mail, .title = "Draft"});
    wait(0.3);
    EXPECT_EQ(titles(), (std::vector<std::string>{"Draft", "Mail"}));
}

TEST_F(BackHistoryTest, ARetitledWindowIsANewPlaceOnlyInABrowser) {
    int browser = chrome(), mail = app("Mail");
    history.start();
    visit({mail});
    desktop().setWindowTitle(windows["Mail"], "Inbox");
    // The time covers the settle time and the 0.4 s pause before a browser is asked again, so Mail
    // gets as long as Chrome does below and the unchanged list isn't the result of looking too
    // early.
    wait(0.3 + 0.4);
    EXPECT_EQ(titles(), (std::vector<std::string>{"Mail"}));

    visit({browser});
    wait(0.4);
    desktop().setWindowTitle(windows["Chrome"], "News - Google Chrome");
    wait(0.3 + 0.4);
    // Two places, not three: no front tab is scripted, so nothing but the title sets the two
    // Chrome records apart, and the newer one takes the older one's spot.
    ASSERT_EQ(history.places().size(), 2u);
    EXPECT_EQ(history.places().front().windowTitle, "News - Google Chrome");
}

TEST_F(BackHistoryTest, ThisProgramAndAppsWithoutARegularPolicyAreNeverRecorded) {
    int mail = app("Mail"), utility = app("Utility", ActivationPolicy::accessory);
    history.start();
    visit({mail});
    desktop().activateSelf(true);
    wait(0.3);
    bringForward(utility);
    wait(0.3);
    // Utility is in front and has no record, yet this direct request must refuse it just as the
    // focus change did.
    history.noteCurrentIfUnrecorded();
    EXPECT_EQ(titles(), (std::vector<std::string>{"Mail"}));
}

TEST_F(BackHistoryTest, WithoutAccessibilityPlacesAreRecordedWithoutAWindow) {
    desktop().setTrusted(false);
    int mail = app("Mail");
    history.start();
    visit({mail});
    ASSERT_EQ(history.places().size(), 1u);
    const Place& place = history.places().front();
    // A dash stands in for the window, and the part after the last bar, for the tab, is empty.
    EXPECT_EQ(place.key(), fmt::format("{}|-|", mail));
    EXPECT_FALSE(place.window);
    // The window and the app are both called Mail, so the title alone wouldn't show where the name
    // came from. The empty windowTitle proves it is the app's name.
    EXPECT_EQ(place.windowTitle, "");
    EXPECT_EQ(place.title(registry), "Mail");
}

TEST_F(BackHistoryTest, AQuitAppsPlacesLeaveTheHistory) {
    int mail = app("Mail"), notes = app("Notes");
    history.start();
    visit({mail, notes});
    desktop().quit(mail);
    // No time passes: the places go as soon as the quit is delivered, without a settle time.
    loop.runUntilIdle();
    EXPECT_EQ(titles(), (std::vector<std::string>{"Notes"}));
}

TEST_F(BackHistoryTest, ABrowserPlaceCarriesTheFrontTab) {
    int pid = chrome();
    chromeSource().front = std::optional(chromeTab("mail"));
    history.start();
    visit({pid});
    ASSERT_EQ(history.places().size(), 1u);
    EXPECT_EQ(history.places().front().title(registry), "mail");
    // One question is enough when the browser names a tab. The same record also puts the tab into
    // the store's recents, under bundle ID and tab ID.
    EXPECT_EQ(chromeSource().frontQuestions, 1);
    EXPECT_EQ(store.recents(), (std::vector<std::string>{"com.google.Chrome|mail"}));
}

// The first question falls at 0.3 s and finds no tab, so nothing is recorded yet. The second comes
// 0.4 s later, and then the place is taken without a tab, titled from the window with the
// browser's suffix cut off.
TEST_F(BackHistoryTest, ABrowserWithoutAFrontTabIsAskedOnceMoreAfterAPause) {
    int pid = chrome();
    history.start();
    visit({pid});
    EXPECT_EQ(chromeSource().frontQuestions, 1);
    EXPECT_TRUE(history.places().empty());
    wait(0.4);
    EXPECT_EQ(chromeSource().frontQuestions, 2);
    ASSERT_EQ(history.places().size(), 1u);
    EXPECT_FALSE(history.places().front().tab);
    EXPECT_EQ(history.places().front().title(registry), "Mail");
}

TEST_F(BackHistoryTest, NothingIsRecordedWhenTheUserMovesOnWhileTheBrowserAnswers) {
    int pid = chrome(), notes = app("Notes");
    chromeSource().front = std::optional(chromeTab("mail"));
    Future<void> gate;
    // Holds back the browser's answer until the gate is resolved, so that Notes can come forward
    // between question and answer.
    chromeSource().frontHeld = gate;
    history.start();
    visit({pid});
    bringForward(notes);
    gate.resolve();
    loop.runUntilIdle();
    // The answer describes a place that is no longer in front, so it is dropped. Notes follows
    // after its own settle time.
    EXPECT_TRUE(history.places().empty());
    wait(0.3);
    EXPECT_EQ(titles(), (std::vector<std::string>{"Notes"}));
}

TEST_F(BackHistoryTest, ANewFrontTabSeenByThePollIsRecordedButTheSameTabIsNot) {
    int pid = chrome();
    chromeSource().front = std::optional(chromeTab("mail"));
    history.start();
    visit({pid});

    history.browserTabSeen(chromeTab("mail"));
    wait(0.3);
    // Still the one question from the visit: a tab already on top is turned away before the
    // browser is asked again.
    EXPECT_EQ(chromeSource().frontQuestions, 1);

    // The browser's own answer changes along with the poll's, so both name the same tab. The two
    // tabs share a window but count as two places, because the tab is part of the key.
    chromeSource().front = std::optional(chromeTab("news"));
    history.browserTabSeen(chromeTab("news"));
    wait(0.3);
    EXPECT_EQ(titles(), (std::vector<std::string>{"news", "mail"}));
}

TEST_F(BackHistoryTest, APlaceRecordedWithoutItsTabGetsItFromTheNextRead) {
    int pid = chrome();
    history.start();
    visit({pid});
    wait(0.4);
    // Titled "Mail" like the window without its suffix, so the read describes what the recorded
    // window shows. The key then gains the browser and tab parts that were empty.
    auto read = chromeTab("Mail");
    history.resolveTabs({read});
    ASSERT_TRUE(history.places().front().tab);
    EXPECT_EQ(history.places().front().key(), fmt::format("{}|{}|com.google.Chrome|Mail", pid, windows["Chrome"]));
}

TEST_F(BackHistoryTest, TabResolutionWaitsWhileTheUserSteps) {
    int browser = chrome(), notes = app("Notes");
    history.start();
    visit({browser});
    wait(0.4);
    visit({notes});
    history.step(+1);
    loop.runUntilIdle();
    history.resolveTabs({chromeTab("Mail")});
    // Chrome is at index 1 because stepping doesn't reorder the list. Neither the history's list
    // nor the burst's own copy may take the tab while the burst lasts.
    EXPECT_FALSE(history.places()[1].tab);
    EXPECT_FALSE(history.burst()->places[1].tab);
}

TEST_F(BackHistoryTest, BackBringsThePreviousPlaceForwardAndTheEndOfTheBurstPutsItOnTop) {
    int mail = app("Mail"), notes = app("Notes"), maps = app("Maps");
    history.start();
    visit({mail, notes, maps});
    history.step(+1);
    loop.runUntilIdle();
    EXPECT_EQ(desktop().frontmostPid(), notes);
    history.step(+1);
    loop.runUntilIdle();
    EXPECT_EQ(desktop().frontmostPid(), mail);
    EXPECT_TRUE(history.burst());
    // The order stays frozen during the burst, so the second step counts on from Notes to Mail.
    // Had Notes moved to the top on arrival, the next older place would have been Maps.
    EXPECT_EQ(titles(), (std::vector<std::string>{"Maps", "Notes", "Mail"}));

    wait(1.0);
    EXPECT_FALSE(history.burst());
    // Only the place where the burst ended moves up. Notes, which was passed on the way, keeps its
    // position behind Maps, and the new record carries the time of the burst's end.
    EXPECT_EQ(titles(), (std::vector<std::string>{"Mail", "Maps", "Notes"}));
    EXPECT_EQ(history.places().front().at, loop.now());
}

TEST_F(BackHistoryTest, BackFromAPlaceNotYetSettledFirstRecordsIt) {
    int mail = app("Mail"), notes = app("Notes"), maps = app("Maps");
    history.start();
    visit({mail, notes});
    bringForward(maps);
    // Maps has no record yet. If the step didn't make one first, Notes would count as the current
    // place and the step would land on Mail.
    history.step(+1);
    loop.runUntilIdle();
    EXPECT_EQ(desktop().frontmostPid(), notes);
    EXPECT_EQ(titles(history.burst()->places), (std::vector<std::string>{"Maps", "Notes", "Mail"}));
}

TEST_F(BackHistoryTest, ForwardAtTheNewestAndBackAtTheOldestOnlyKeepTheBurstAlive) {
    int mail = app("Mail"), notes = app("Notes");
    history.start();
    visit({mail, notes});
    desktop().clearCalls();
    history.step(-1);
    wait(0.9);
    history.step(+1);
    loop.runUntilIdle();
    history.step(+1);
    wait(0.9);
    EXPECT_TRUE(history.burst());
    EXPECT_EQ(history.burst()->cursor, 1);
    EXPECT_EQ(desktop().frontmostPid(), mail);
    wait(0.2);
    EXPECT_FALSE(history.burst());
}

TEST_F(BackHistoryTest, SteppingOverAnAppThatQuitSkipsToTheNextPlace) {
    int mail = app("Mail"), notes = app("Notes"), maps = app("Maps"), music = app("Music");
    history.start();
    visit({mail, notes, maps, music});
    history.step(+1);
    loop.runUntilIdle();
    EXPECT_EQ(desktop().frontmostPid(), maps);
    desktop().quit(notes);
    loop.runUntilIdle();
    // The burst stands at Maps, and the next older place, Notes, has quit. The step passes over it
    // and reaches Mail, the one after.
    history.step(+1);
    loop.runUntilIdle();
    EXPECT_EQ(desktop().frontmostPid(), mail);
    wait(1.0);
    EXPECT_EQ(titles(), (std::vector<std::string>{"Mail", "Music", "Maps"}));
}

TEST_F(BackHistoryTest, AnAppThatQuitDuringABurstDoesNotComeBackWhenItEnds) {
    int mail = app("Mail"), notes = app("Notes"), maps = app("Maps");
    history.start();
    visit({mail, notes, maps});
    history.step(+1);
    loop.runUntilIdle();
    desktop().quit(mail);
    // Mail was in the list the burst froze, so putting that list back unchecked would revive it.
    // Notes goes on top as the place where the burst ended.
    wait(1.0);
    EXPECT_EQ(titles(), (std::vector<std::string>{"Notes", "Maps"}));
}

TEST_F(BackHistoryTest, TheOlderPlacesListedAreThoseStillThere) {
    int mail = app("Mail"), notes = app("Notes"), maps = app("Maps");
    history.start();
    EXPECT_TRUE(history.behind().empty());
    visit({mail, notes, maps});
    desktop().closeWindow(windows["Notes"]);
    loop.runUntilIdle();
    // Maps is the current place and so isn't behind. Notes still runs, but its window is closed,
    // which is enough to leave it out.
    EXPECT_EQ(titles(history.behind()), (std::vector<std::string>{"Mail"}));
}

TEST_F(BackHistoryTest, GoingToABrowserPlaceSelectsItsTabAndPutsItOnTop) {
    int pid = chrome(), notes = app("Notes");
    chromeSource().front = std::optional(chromeTab("mail"));
    history.start();
    visit({pid, notes});
    // A copy, since go() reorders the list and a reference into it wouldn't stay on this place.
    Place chosen = history.places()[1];
    history.go(chosen);
    loop.runUntilIdle();
    EXPECT_EQ(desktop().frontmostPid(), pid);
    // The browser refused to select the tab; the window is in front, so the place still counts as reached.
    EXPECT_EQ(chromeSource().selected, (std::vector<std::string>{"mail"}));
    EXPECT_EQ(titles(), (std::vector<std::string>{"mail", "Notes"}));
}

TEST_F(BackHistoryTest, GoingToAPlaceWhoseWindowClosedForgetsIt) {
    int mail = app("Mail"), notes = app("Notes");
    history.start();
    visit({mail, notes});
    Place chosen = history.places()[1];
    // The loop isn't run between closing and going, so go() itself has to find that the window is
    // gone. It then drops the place and leaves Notes in front.
    desktop().closeWindow(windows["Mail"]);
    history.go(chosen);
    loop.runUntilIdle();
    EXPECT_EQ(desktop().frontmostPid(), notes);
    EXPECT_EQ(titles(), (std::vector<std::string>{"Notes"}));
}

}  // namespace
}  // namespace norvale::testing
