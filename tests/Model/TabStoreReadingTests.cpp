// Reading every running browser of the simulated Mac into one list: the catalogue's order, the problem
// lines of browsers that could not be read, one read shared by every caller, and the short-lived cache of
// running sources.

#include "TabStoreFixture.h"

#include "Runtime/Observed.h"

#include <gtest/gtest.h>

namespace norvale::testing {
namespace {

using Strings = std::vector<std::string>;

// Starts simulated browsers, refreshes the store and checks the merged list it publishes. A test
// makes the browsers run, has the store build their sources through runningSources() or a first
// refresh(), and only then takes a source with scripted() to set its listing. The refresh turns
// each listing into tabs or a problem line, read back through tabs(), problems() and readable().
// Time moves only when a test advances the loop, so ages and timeouts are exact.
class TabStoreReading : public TabStoreFixture {};

TEST_F(TabStoreReading, MergesTabsInCatalogueOrderWhateverOrderTheBrowsersStarted) {
    run("org.mozilla.firefox", "Firefox");
    run("com.apple.Safari", "Safari");
    run("com.google.Chrome", "Chrome");
    // Besides the count, this call makes the three sources that scripted() hands out below.
    ASSERT_EQ(store.runningSources().size(), 3u);
    scripted("org.mozilla.firefox").listing = std::vector{scripted("org.mozilla.firefox").tab("fox", "https://f.test/")};
    scripted("com.apple.Safari").listing = std::vector{scripted("com.apple.Safari").tab("safari", "https://s.test/")};
    auto& chrome = scripted("com.google.Chrome");
    chrome.listing = std::vector{chrome.tab("chrome 1", "https://c.test/1"), chrome.tab("chrome 2", "https://c.test/2")};

    refresh();

    // Started as Firefox, Safari, Chrome but listed as Chrome, Safari, Firefox. Inside one browser
    // its own listing order stays, so "chrome 1" comes before "chrome 2".
    EXPECT_EQ(titles(store.tabs()), (Strings{"chrome 1", "chrome 2", "safari", "fox"}));
    EXPECT_TRUE(store.problems().empty());
    EXPECT_EQ(store.readable().size(), 3u);
    // The simulated clock stands still since the read, so the times can be compared exactly.
    EXPECT_EQ(store.lastRefresh(), std::optional(loop.now()));
}

TEST_F(TabStoreReading, EveryBrowsersReadingStartsBeforeTheFirstAnswers) {
    run("com.google.Chrome", "Chrome");
    run("org.mozilla.firefox", "Firefox");
    store.runningSources();
    auto& chrome = scripted("com.google.Chrome");
    auto& firefox = scripted("org.mozilla.firefox");
    chrome.listing = std::vector{chrome.tab("chrome", "https://c.test/")};
    firefox.listing = std::vector{firefox.tab("fox", "https://f.test/")};
    Future<void> chromeAnswer, firefoxAnswer;
    // A held source counts the read and then waits for its future, which keeps both reads open at
    // once.
    chrome.held = chromeAnswer;
    firefox.held = firefoxAnswer;

    bool done = false;
    startRefresh(done);
    // Had the store read one browser after the other, the loop would go idle on Chrome's answer
    // with Firefox still at 0 reads.
    loop.runUntilIdle();
    EXPECT_EQ(chrome.reads, 1);
    EXPECT_EQ(firefox.reads, 1);
    EXPECT_FALSE(done);

    // Firefox answers first, yet Chrome's tab is listed first below: the order of the answers must
    // not leak into the list.
    firefoxAnswer.resolve();
    chromeAnswer.resolve();
    loop.runUntilIdle();
    ASSERT_TRUE(done);
    EXPECT_EQ(titles(store.tabs()), (Strings{"chrome", "fox"}));
}

TEST_F(TabStoreReading, MergedTabsCarryTheGoogleAccountsTheBookResolves) {
    run("com.google.Chrome", "Chrome");
    store.runningSources();
    auto& chrome = scripted("com.google.Chrome");
    auto mail = chrome.tab("mail", "https://mail.google.com/mail/u/1/");
    // Only this title carries the address. Its URL carries slot 1, and the two together tell whose
    // slot 1 is.
    mail.title = "Inbox - ann@example.com - Mail";
    chrome.listing = std::vector{mail, chrome.tab("calendar", "https://calendar.google.com/calendar/u/1/r"),
                                 chrome.tab("elsewhere", "https://example.com/")};
    refresh();

    ASSERT_EQ(store.tabs().size(), 3u);
    EXPECT_EQ(store.tabs()[0].googleAccount, (GoogleAccount{.address = "ann@example.com", .slot = 1}));
    // The calendar tab has no address of its own; it gets one because its URL names the same slot
    // 1 as the mail tab.
    EXPECT_EQ(store.tabs()[1].googleAccount, (GoogleAccount{.address = "ann@example.com", .slot = 1}));
    EXPECT_EQ(store.tabs()[2].googleAccount, std::nullopt);
}

// With nothing to ask, a refresh still completes and records its time, and no browser counts as a
// problem.
TEST_F(TabStoreReading, NoBrowserRunningEmptiesTheListAndSetsTheTime) {
    refresh();
    EXPECT_TRUE(store.tabs().empty());
    EXPECT_TRUE(store.problems().empty());
    EXPECT_TRUE(store.readable().empty());
    EXPECT_TRUE(store.lastRefresh().has_value());
}

// One failure a source can answer with and the exact problem line it must turn into; `what` only
// labels the trace.
struct FailureCase {
    const char* what;
    SourceFailure failure;
    const char* line;
};

TEST_F(TabStoreReading, AFailedBrowserGetsItsProblemLineAndTheOthersAreStillMerged) {
    // The two permission codes, -1743 and -1744, share one line and drop the script's message.
    // Other script failures show the message with the code in brackets, and a failure without a
    // code shows its text alone.
    const FailureCase cases[] = {
        {"denied", ScriptRunner::Failure{.number = -1743, .message = "Not authorized"}, "Not allowed to read Chrome yet"},
        {"not asked", ScriptRunner::Failure{.number = -1744, .message = "Would prompt"}, "Not allowed to read Chrome yet"},
        {"timed out", ScriptRunner::Failure{.number = -1712, .message = "Timed out"}, "Chrome: Timed out (-1712)"},
        {"other error", SourceFailure::other("the session file didn't read"), "Chrome: the session file didn't read"},
    };
    run("com.google.Chrome", "Chrome");
    run("com.apple.Safari", "Safari");
    store.runningSources();
    auto& safari = scripted("com.apple.Safari");
    safari.listing = std::vector{safari.tab("safari", "https://s.test/")};
    // All cases run on one store, so expecting exactly one line also shows that each refresh
    // replaces the line of the one before.
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.what);
        scripted("com.google.Chrome").listing = std::unexpected(entry.failure);
        refresh();
        EXPECT_EQ(store.problems(), (TabStore::Problems{{"Chrome", entry.line}}));
        EXPECT_EQ(titles(store.tabs()), (Strings{"safari"}));
        // Chrome has not had one good read in this test, so no case may make it readable.
        EXPECT_FALSE(store.readable().contains("com.google.Chrome"));
    }
}

TEST_F(TabStoreReading, ABrowserThatReadsAgainLosesItsLineAndStaysReadableAfterAFailure) {
    run("com.google.Chrome", "Chrome");
    store.runningSources();
    auto& chrome = scripted("com.google.Chrome");
    chrome.listing = std::vector<BrowserTab>{};
    refresh();
    EXPECT_TRUE(store.readable().contains("com.google.Chrome"));  // an empty list is a good read

    // From here on the browser fails after a good read: it gains a problem line but keeps its
    // place in readable(), which remembers past success and not the latest state.
    chrome.listing = std::unexpected(SourceFailure::other("broken"));
    refresh();
    EXPECT_EQ(store.problems().size(), 1u);
    EXPECT_TRUE(store.readable().contains("com.google.Chrome"));

    chrome.listing = std::vector{chrome.tab("back", "https://b.test/")};
    refresh();
    EXPECT_TRUE(store.problems().empty());
    EXPECT_EQ(titles(store.tabs()), (Strings{"back"}));
}

TEST_F(TabStoreReading, ABrowserNotAnsweringAppleEventsIsNotRead) {
    run("com.google.Chrome", "Chrome");
    run("org.mozilla.firefox", "Firefox");
    store.runningSources();
    auto& firefox = scripted("org.mozilla.firefox");
    firefox.listing = std::vector{firefox.tab("fox", "https://f.test/")};
    auto& chrome = scripted("com.google.Chrome");
    chrome.listing = std::vector{chrome.tab("chrome", "https://c.test/")};
    // Set after the sources exist and before the refresh, so the refresh is the first to run into
    // the hanging probe.
    mac.scripting().setAutomationHangs("com.google.Chrome", true);

    bool done = false;
    // The lambda captures nothing and takes its references as parameters: the coroutine outlives
    // this temporary closure, and captures would die with it, while parameters live in the
    // coroutine's frame.
    spawn([](TabStore& store, bool& done) -> Task<void> {
        co_await store.refresh();
        done = true;
    }(store, done));
    // The probe blocks for good; the refresh goes on once the probe lost its race.
    ASSERT_TRUE(loop.runUntilIdle());
    EXPECT_EQ(mac.scripting().hungProbes(), 1);
    EXPECT_FALSE(done);
    // Just over three seconds is enough for the refresh to give up on the probe. Chrome is then
    // not asked for its tabs at all, hence 0 reads, and Firefox's tabs are still listed.
    loop.advance(3.01);

    ASSERT_TRUE(done);
    EXPECT_EQ(chrome.reads, 0);
    EXPECT_EQ(store.problems(), (TabStore::Problems{{"Chrome", "Chrome isn't answering"}}));
    EXPECT_EQ(titles(store.tabs()), (Strings{"fox"}));
}

TEST_F(TabStoreReading, ARefreshAskedForDuringOneWaitsForItAndALaterOneReadsAgain) {
    run("com.google.Chrome", "Chrome");
    store.runningSources();
    auto& chrome = scripted("com.google.Chrome");
    chrome.listing = std::vector{chrome.tab("chrome", "https://c.test/")};
    Future<void> answer;
    chrome.held = answer;

    int finished = 0;
    auto caller = [](TabStore& store, int& finished) -> Task<void> {
        co_await store.refresh();
        ++finished;
    };
    // The first caller gets as far as the held answer before the second one asks, so the second
    // arrives in the middle of a read.
    spawn(caller(store, finished));
    loop.runUntilIdle();
    spawn(caller(store, finished));
    loop.runUntilIdle();
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(store.tabs().empty());

    answer.resolve();
    loop.runUntilIdle();
    // Both callers finish on the one read; neither returned early with the still empty list.
    EXPECT_EQ(finished, 2);
    EXPECT_EQ(chrome.reads, 1);
    EXPECT_EQ(titles(store.tabs()), (Strings{"chrome"}));

    chrome.held.reset();
    refresh();
    // A finished read is not handed to later callers: this refresh starts its own.
    EXPECT_EQ(chrome.reads, 2);
}

TEST_F(TabStoreReading, RefreshIfOlderReadsOnlyWhenTheLastReadIsAsOldAsAsked) {
    run("com.google.Chrome", "Chrome");
    refresh();
    auto& chrome = scripted("com.google.Chrome");
    ASSERT_EQ(chrome.reads, 1);

    // Traced on the simulated clock: at age 0 a limit of 1 reads nothing, while a limit of 0
    // reads, since 0 is as old as asked. After one more second the age is 1, which meets a limit
    // of 1, so the limit is inclusive.
    auto ifOlder = [](TabStore& store, double seconds) -> Task<void> { co_await store.refreshIfOlder(seconds); };
    spawn(ifOlder(store, 1));
    loop.runUntilIdle();
    EXPECT_EQ(chrome.reads, 1);
    spawn(ifOlder(store, 0));
    loop.runUntilIdle();
    EXPECT_EQ(chrome.reads, 2);
    loop.advance(1.0);
    spawn(ifOlder(store, 1));
    loop.runUntilIdle();
    EXPECT_EQ(chrome.reads, 3);
}

TEST_F(TabStoreReading, AnEqualListIsNotPublishedAgain) {
    run("com.google.Chrome", "Chrome");
    store.runningSources();
    auto& chrome = scripted("com.google.Chrome");
    chrome.listing = std::vector{chrome.tab("chrome", "https://c.test/")};
    refresh();
    auto version = store.tabsVersion();

    bool changed = false;
    // The first function is run to note what it reads; the second is called when that changes. A
    // refresh that published an equal list would set `changed`.
    Tracking watching = track([&] { (void)store.tabs(); }, [&] { changed = true; });
    refresh();
    EXPECT_FALSE(changed);
    EXPECT_EQ(store.tabsVersion(), version);

    // Only the URL differs, the title is the same, and that is enough to publish. One published
    // change raises the version by exactly one.
    chrome.listing = std::vector{chrome.tab("chrome", "https://c.test/other")};
    refresh();
    EXPECT_TRUE(changed);
    EXPECT_EQ(store.tabsVersion(), version + 1);
}

TEST_F(TabStoreReading, ReadersShareOneSnapshotThatANewReadingLeavesAsItWas) {
    run("com.google.Chrome", "Chrome");
    store.runningSources();
    auto& chrome = scripted("com.google.Chrome");
    chrome.listing = std::vector{chrome.tab("first", "https://c.test/1")};
    refresh();

    auto kept = store.snapshot();
    EXPECT_EQ(store.snapshot(), kept);
    // The addresses match because tabs() refers into the current snapshot and makes no copy. Code
    // that needs a list beyond the next read has to hold the snapshot itself.
    EXPECT_EQ(&store.tabs(), &kept->tabs);
    EXPECT_EQ(kept->version, store.tabsVersion());

    chrome.listing = std::vector{chrome.tab("second", "https://c.test/2")};
    refresh();

    // A changed reading makes a new snapshot and leaves the old one alone, so a holder of `kept`
    // still sees "first".
    EXPECT_NE(store.snapshot(), kept);
    EXPECT_EQ(titles(kept->tabs), (Strings{"first"}));
    EXPECT_EQ(titles(store.snapshot()->tabs), (Strings{"second"}));
    EXPECT_EQ(store.snapshot()->version, store.tabsVersion());
    EXPECT_GT(store.snapshot()->version, kept->version);

    // An equal reading publishes nothing: the readers' snapshot stays the store's.
    auto current = store.snapshot();
    refresh();
    EXPECT_EQ(store.snapshot(), current);
}

TEST_F(TabStoreReading, RunningSourcesAreKeptForTwoSeconds) {
    run("com.google.Chrome", "Chrome");
    // Installed but not running, so it does not count until it is started below.
    install("com.apple.Safari", "Safari");
    EXPECT_EQ(store.runningSources().size(), 1u);
    start("com.apple.Safari", "Safari");
    loop.runUntilIdle();
    EXPECT_EQ(store.runningSources().size(), 1u);
    // 1.9 and then 0.1 seconds bring the age to exactly 2, where the cache is out of date. The
    // calls in between must not renew it, or the last one would still see one browser.
    loop.advance(1.9);
    EXPECT_EQ(store.runningSources().size(), 1u);
    loop.advance(0.1);
    EXPECT_EQ(store.runningSources().size(), 2u);
}

TEST_F(TabStoreReading, ABrowserThatQuitsDropsOutButKeepsItsSource) {
    int pid = run("com.google.Chrome", "Chrome");
    store.runningSources();
    auto& chrome = scripted("com.google.Chrome");
    chrome.listing = std::unexpected(SourceFailure::other("broken"));
    refresh();
    ASSERT_EQ(store.problems().size(), 1u);

    desktop().quit(pid);
    loop.runUntilIdle();
    refresh();
    EXPECT_TRUE(store.problems().empty());
    EXPECT_TRUE(store.tabs().empty());
    // The tabs and the problem line go with the process, but the store goes on holding the source.
    EXPECT_EQ(store.sources().size(), 1u);
}

TEST_F(TabStoreReading, SourcesAreKeptPerBrowserAndRebuiltWhenTheFamilyChanges) {
    EXPECT_TRUE(store.sources().empty());
    BrowserKind kind = *registry.kind("com.google.Chrome");
    auto first = store.source(kind);
    // A source is found by bundle ID, so a new display name alone must not replace it.
    BrowserKind renamed = kind;
    renamed.name = "Chrome (renamed)";
    EXPECT_EQ(store.source(renamed), first);
    EXPECT_EQ(store.source(std::string_view("com.google.Chrome")), first);

    BrowserKind windowsOnly = kind;
    windowsOnly.family = BrowserKind::Family::windows;
    auto rebuilt = store.source(windowsOnly);
    // `first` keeps the old source alive, so the new one can't land at the same address and the
    // pointers compare reliably.
    EXPECT_NE(rebuilt, first);
    // The rebuilt source takes the old one's place in the list; it is not added beside it.
    EXPECT_EQ(store.sources(), (std::vector<std::shared_ptr<BrowserSource>>{rebuilt}));
    EXPECT_EQ(store.source(std::string_view("com.example.unknown")), nullptr);
}

}  // namespace
}  // namespace norvale::testing
