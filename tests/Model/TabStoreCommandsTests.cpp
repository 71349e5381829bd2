// The tab store's commands against a simulated Mac with real browser sources: a Chromium browser, Arc
// with two spaces and a browser read only through its windows. What the browsers and the desktop did is
// read from their journals; what the store did from its lists.

#include "Model/TabStore.h"

#include "Browsers/BrowserDetection.h"
#include "Model/ClosedTabStore.h"
#include "Tab/BrowserRegistry.h"
#include "Platform/DesktopFixture.h"
#include "Platform/Sim/SimArc.h"
#include "Platform/Sim/SimChromium.h"
#include "System/CheckRun.h"
#include "System/Permissions.h"
#include "System/UserDefaults.h"
#include "System/WindowFocus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <expected>
#include <optional>

namespace norvale {
namespace {

using Strings = std::vector<std::string>;

// The addresses are chosen for the duplicate test: the news page is open three times in one Chrome
// window, the mail page once in each window, and the docs page in two Arc spaces. In the Chrome
// windows "active" counts from 1, so the first has "Mail" active and the second "Build". Pathway's
// windows have page names but no addresses. Titles are all different, because the tests look tabs
// up by title.
constexpr const char* kScene = R"({
  "permissions": {"accessibility": true},
  "browsers": [
    {"family": "chromium", "bundleIdentifier": "com.google.Chrome", "name": "Google Chrome", "titleName": "Google Chrome",
     "windows": [
       {"frame": [40, 60, 1200, 800], "active": 2,
        "tabs": [{"title": "News", "url": "https://news.test/"}, {"title": "Mail", "url": "https://mail.test/"},
                 {"title": "News again", "url": "https://news.test/"}, {"title": "Plan", "url": "https://plan.test/"},
                 {"title": "News once more", "url": "https://news.test/"}]},
       {"frame": [120, 100, 1100, 760], "active": 1,
        "tabs": [{"title": "Build", "url": "https://ci.test/"}, {"title": "Mail elsewhere", "url": "https://mail.test/"}]}
     ]},
    {"family": "arc", "bundleIdentifier": "company.thebrowser.Browser", "name": "Arc",
     "windows": [
       {"space": "Home", "frame": [320, 220, 960, 660], "tabs": [{"title": "Docs", "url": "https://docs.test/", "active": true}]},
       {"space": "Work", "frame": [360, 240, 960, 660], "tabs": [{"title": "Docs at work", "url": "https://docs.test/", "active": true}]}
     ]},
    {"family": "windows", "bundleIdentifier": "net.pathway.Pathway", "name": "Pathway",
     "windows": [{"page": "Reading"}, {"page": "Notes"}]}
  ]
})";

// Each test starts with the scene loaded, the tabs read once and the desktop's journal empty, so a
// line found in that journal belongs to the command under test. The browsers' own journals are not
// cleared and still begin with the opening of their windows. A test takes tabs from the store's
// list, runs a command through finish, then compares the simulated Mac with the store.
class TabStoreCommands : public sim::DesktopFixture {
protected:
    // The scene must be loaded before the refresh that fills the store's list. Clearing comes
    // last, to drop whatever the two steps before it wrote to the desktop's journal.
    TabStoreCommands() {
        load(kScene);
        refresh();
        desktop().clearJournal();
    }
    // Members are destroyed after this body runs, so work still waiting on a held probe can finish
    // here while the store and the stores it uses exist.
    ~TabStoreCommands() override {
        mac.scripting().releaseHungProbes();
        loop.runUntilIdle();
    }

    // Runs a command to its end; a slow browser costs virtual time, so `waiting` moves the clock on.
    void finish(Task<void> command, double waiting = 0) {
        bool done = false;
        // The lambda captures nothing and takes the task and the flag as parameters. A coroutine
        // keeps its parameters in its own frame, while captures would sit in the temporary lambda
        // object, which is gone after this statement. The flag is a reference to a local, so the
        // command has to end before finish returns.
        spawn([](Task<void> inner, bool& done) -> Task<void> {
            co_await std::move(inner);
            done = true;
        }(std::move(command), done));
        loop.runUntilIdle();
        // The first run stops at whatever waits for a timer. Moving the clock fires the timers,
        // and the second run completes what they woke.
        if (waiting > 0) {
            loop.advance(waiting);
            loop.runUntilIdle();
        }
        // Fails when the command is still suspended. A fatal assertion leaves only the function it
        // stands in, so the calling test goes on after it.
        ASSERT_TRUE(done);
    }
    void refresh() { finish(store.refresh()); }

    // Returns a copy, so a test can still use the tab after the store has dropped it. An unknown
    // title fails the test and gives an empty tab, which avoids dereferencing the end of the list.
    BrowserTab named(const std::string& title) const {
        const auto& tabs = store.tabs();
        auto found = std::find_if(tabs.begin(), tabs.end(), [&](const BrowserTab& tab) { return tab.title == title; });
        EXPECT_NE(found, tabs.end()) << title;
        return found != tabs.end() ? *found : BrowserTab{};
    }
    Strings titles(const std::vector<BrowserTab>& tabs) const {
        Strings result;
        for (const auto& tab : tabs) result.push_back(tab.title);
        return result;
    }
    Strings closedTitles() const {
        Strings result;
        for (const auto& entry : closedTabs.entries()) result.push_back(entry.title);
        return result;
    }
    // The index follows the order of the scene: 0 is Chrome, 1 is Arc and 2 is Pathway. A wrong
    // index throws.
    sim::SimBrowser& browser(std::size_t index) { return *mac.browsers().at(index); }
    sim::SimChromium& chrome() { return dynamic_cast<sim::SimChromium&>(browser(0)); }
    Strings journalOf(std::size_t index) { return browser(index).journal(); }
    bool desktopSaid(const std::string& line) {
        auto journal = desktop().journal();
        return std::find(journal.begin(), journal.end(), line) != journal.end();
    }
    // The desktop's journal names windows by the desktop's number, which is not the browser's
    // window id. The window must still be open, since the result of the lookup is dereferenced
    // unchecked.
    std::uint32_t windowNumber(const BrowserTab& tab) { return chrome().window(static_cast<int>(tab.windowID))->number; }

    BrowserRegistry registry;
    BrowserDetection detection{registry};
    Permissions permissions{registry, CheckRun::picturesAllowed};
    GoogleAccountBook accounts;
    ClosedTabStore closedTabs{UserDefaults::app()};
    // Members are built in the order they are declared, and the store is built from the ones
    // above, so it has to come after them.
    TabStore store{registry, detection, permissions, TabStore::sourcesOver(detection), accounts, closedTabs};
};

// Within each browser the window that comes last in the scene is in front, so the windows appear
// in reverse of the scene while the tabs of a window keep their order.
TEST_F(TabStoreCommands, TheSceneReadsIntoOneList) {
    // Each browser lists its front window first.
    EXPECT_EQ(titles(store.tabs()), (Strings{"Build", "Mail elsewhere", "News", "Mail", "News again", "Plan",
                                             "News once more", "Docs at work", "Docs", "Notes", "Reading"}));
    EXPECT_TRUE(store.problems().empty());
}

TEST_F(TabStoreCommands, ActivatingSelectsTheTabRaisesItsWindowAndNotesIt) {
    BrowserTab plan = named("Plan");
    finish(store.activate(plan));

    // The simulated browser counts tabs from 1, and "Plan" is the fourth in its window.
    EXPECT_EQ(chrome().window(static_cast<int>(plan.windowID))->activeTab, 4);
    EXPECT_TRUE(desktopSaid("Raised window " + std::to_string(windowNumber(plan)) + " of Google Chrome"));
    ASSERT_FALSE(store.recents().empty());
    EXPECT_EQ(store.recents().front(), plan.recentKey());
}

TEST_F(TabStoreCommands, AnActivationTheBrowserFailsNotesNothingAndReadsAgain) {
    BrowserTab build = named("Build");
    auto version = store.tabsVersion();
    // Closes the window in the browser only. The store still lists "Build", so the command starts
    // from a tab that no longer exists.
    ASSERT_TRUE(chrome().closeWindow(static_cast<int>(build.windowID)));
    finish(store.activate(build));

    EXPECT_TRUE(store.recents().empty());
    // The read shows the window gone.
    EXPECT_EQ(std::count(store.tabs().begin(), store.tabs().end(), build), 0);
    // A higher version shows that the read published a new list.
    EXPECT_GT(store.tabsVersion(), version);
}

TEST_F(TabStoreCommands, SwitchingToATabOrWindowOfABrowserThatQuitReadsTheBrowsersAgain) {
    const BrowserTab plan = named("Plan");
    const BrowserTab docs = named("Docs");
    auto listedOf = [&](const BrowserKind& kind) {
        return std::count_if(store.tabs().begin(), store.tabs().end(), [&](const BrowserTab& tab) { return tab.browser == kind; });
    };
    chrome().quit();
    browser(1).quit();
    // The store doesn't notice by itself that the browsers quit. Their tabs are still listed here,
    // so their absence further down is the work of the reads that failed commands start.
    ASSERT_GT(listedOf(plan.browser), 0) << "no read yet";

    finish(store.activate(plan));
    EXPECT_EQ(listedOf(plan.browser), 0) << "the failed switch read the browsers again";
    finish(store.show(docs.browser, docs.windowID));
    EXPECT_EQ(listedOf(docs.browser), 0) << "the failed raise read the browsers again";
    EXPECT_TRUE(store.recents().empty()) << "nothing was switched to";
}

TEST_F(TabStoreCommands, AClosedTabOfABrowserTheMacDoesntHaveFailsNamingItAndGoesBackWhereItWas) {
    auto closed = [&](const std::string& bundleID, std::string title, std::string url) {
        return BrowserTab{.browser = *registry.kind(bundleID), .windowID = 1, .tabID = "7", .index = 1,
                          .title = std::move(title), .url = std::move(url)};
    };
    // The registry knows Vivaldi, but the scene has no such browser. Records are listed newest
    // first, so before[0] is "Weather", with Chrome's "Wiki" between the two Vivaldi entries.
    closedTabs.record(closed("com.vivaldi.Vivaldi", "Forum", "https://forum.test/"));
    closedTabs.record(closed("com.google.Chrome", "Wiki", "https://wiki.test/"));
    closedTabs.record(closed("com.vivaldi.Vivaldi", "Weather", "https://weather.test/"));
    const std::vector<ClosedTab> before = closedTabs.entries();
    ASSERT_EQ(before.size(), 3u);

    std::optional<std::expected<void, SourceFailure>> reopened;
    finish([](TabStore& store, ClosedTab entry, auto& out) -> Task<void> {
        auto reopening = store.reopen(std::move(entry));
        out.emplace(co_await std::move(reopening));
    }(store, before[0], reopened));
    // The optional tells whether the coroutine reached its end, the result inside it whether the
    // page was reopened.
    ASSERT_TRUE(reopened);
    ASSERT_FALSE(*reopened);
    EXPECT_NE(reopened->error().description().find("Vivaldi"), std::string::npos) << reopened->error().description();
    // Comparing the whole list also catches an entry that was lost, doubled or put back at another
    // place.
    EXPECT_EQ(closedTabs.entries(), before) << "the entry is put back at the front, where it was";
}

// Every family of source answers a browser the Mac doesn't have with a failure that names it.
TEST_F(TabStoreCommands, OpeningAPageInABrowserTheMacDoesntHaveFailsNamingIt) {
    // The last two kinds are written out by hand. Their families are those of Arc and Pathway,
    // which the scene does have, so they need bundle ids that nothing on the simulated Mac uses.
    const std::vector<BrowserKind> missing = {
        *registry.kind("com.vivaldi.Vivaldi"),
        *registry.kind("com.kagi.kagimacOS"),
        *registry.kind("org.mozilla.librewolf"),
        BrowserKind{.bundleID = "com.example.Nowhere", .name = "Nowhere", .family = BrowserKind::Family::arc},
        BrowserKind{.bundleID = "com.example.Elsewhere", .name = "Elsewhere", .family = BrowserKind::Family::windows},
    };
    for (const BrowserKind& kind : missing) {
        SCOPED_TRACE(kind.name);
        // Asks the source directly and not through the store, so the failure checked is the
        // source's own answer.
        auto source = TabStore::sourcesOver(detection)(kind);
        ASSERT_TRUE(source);
        std::optional<BrowserSource::Result<void>> opened;
        finish([](std::shared_ptr<BrowserSource> source, auto& out) -> Task<void> {
            auto opening = source->open("https://example.com/", std::nullopt);
            out.emplace(co_await std::move(opening));
        }(source, opened));
        ASSERT_TRUE(opened);
        ASSERT_FALSE(*opened);
        EXPECT_NE(opened->error().description().find(kind.name), std::string::npos) << opened->error().description();
    }
}

TEST_F(TabStoreCommands, ShowingAWindowRaisesItAndNotesItsActiveTab) {
    BrowserTab docs = named("Docs");  // Arc's back window, in the space "Home"
    finish(store.show(docs.browser, docs.windowID));

    auto& arc = dynamic_cast<sim::SimArc&>(browser(1));
    auto windows = arc.windows();
    // Finds the window by its space, to get the number the desktop knows it by.
    auto home = std::find_if(windows.begin(), windows.end(), [](const sim::SimArc::Window& window) { return window.space == "Home"; });
    ASSERT_NE(home, windows.end());
    EXPECT_TRUE(desktopSaid("Raised window " + std::to_string(home->number) + " of Arc"));
    // Arc's "Work" window was in front of this one, and the desktop lists its front window first.
    // Standing first is therefore the effect of the raise, not just a line in the journal.
    EXPECT_EQ(desktop().windows().front().number, home->number);
    ASSERT_FALSE(store.recents().empty());
    EXPECT_EQ(store.recents().front(), docs.recentKey());
}

TEST_F(TabStoreCommands, ShowingRaisesOnTheRaiseQueueThatGivesUpOnASlowBrowser) {
    BrowserTab build = named("Build");
    // Five seconds is too slow while raising, though not for a listing.
    chrome().setDelay(5);
    // The extra minute of virtual time covers both the raise giving up and the slower read that
    // follows it.
    finish(store.show(build.browser, build.windowID), 60);
    EXPECT_TRUE(store.recents().empty());
    EXPECT_TRUE(store.problems().empty()) << "the read that followed the failure listed the browser";

    // With the delay gone the same call works, which shows that the raise given up on doesn't
    // block the next one.
    chrome().setDelay(0);
    finish(store.show(build.browser, build.windowID));
    ASSERT_FALSE(store.recents().empty());
    EXPECT_EQ(store.recents().front(), build.recentKey());
}

TEST_F(TabStoreCommands, ShowingAWindowTheBrowserNoLongerHasNotesNothingAndReadsAgain) {
    BrowserTab build = named("Build");
    // The store isn't told of this, so it still lists "Build" when show is called.
    ASSERT_TRUE(chrome().closeWindow(static_cast<int>(build.windowID)));
    finish(store.show(build.browser, build.windowID));
    EXPECT_TRUE(store.recents().empty());
    EXPECT_EQ(std::count(store.tabs().begin(), store.tabs().end(), build), 0) << "a failed raise reads again";
}

TEST_F(TabStoreCommands, ShowingAWindowWhoseActiveTabIsNotListedYetNotesNothing) {
    // Opened after the last read, so the browser and the desktop know this window and the store
    // doesn't.
    int opened = chrome().addWindow({.bounds = Rect{{200, 200}, {800, 600}}, .tabs = {sim::SimChromium::Tab{0, "New", "https://new.test/"}}});
    // Puts another window in front first. If the new window were there already, the check after
    // show would pass without a raise.
    desktop().raiseWindow(windowNumber(named("Build")));
    auto before = store.tabs();
    finish(store.show(named("Build").browser, opened));
    EXPECT_EQ(desktop().windows().front().number, chrome().window(opened)->number);
    // The raise worked, but the store has no tab of that window whose key it could note.
    EXPECT_TRUE(store.recents().empty());
    EXPECT_EQ(store.tabs(), before) << "a raise that worked reads nothing";
}

TEST_F(TabStoreCommands, ClosingATabRemembersItAndDropsItFromTheList) {
    BrowserTab mail = named("Mail");
    finish(store.close(mail));

    // The window had five tabs. Counting in the browser shows that the tab was really closed and
    // not just taken off the store's list.
    EXPECT_EQ(chrome().window(static_cast<int>(mail.windowID))->tabs.size(), 4u);
    EXPECT_EQ(closedTitles(), (Strings{"Mail"}));
    EXPECT_EQ(std::count_if(store.tabs().begin(), store.tabs().end(), [](const BrowserTab& tab) { return tab.title == "Mail"; }), 0);
}

// Uses Pathway, the browser read only through its windows, which doesn't carry out the close. The
// command must then leave no trace in the closed tabs.
TEST_F(TabStoreCommands, AClosingTheBrowserRefusesLeavesTheListAndTheClosedTabsAlone) {
    BrowserTab reading = named("Reading");
    auto before = store.tabs();
    // The callback shares ownership of the flag, so it never writes to a variable that has gone.
    auto observed = std::make_shared<bool>(false);
    Tracking watching = track([&] { store.tabs(); }, [observed] { *observed = true; });
    // Moves the clock away from the time of the first read. Otherwise lastRefresh would equal now
    // even without a second read.
    loop.advance(5);

    finish(store.close(reading));

    EXPECT_TRUE(closedTabs.entries().empty());
    EXPECT_EQ(store.tabs(), before);
    // A list that dropped the tab and then put it back would still pass the comparison above. The
    // observer catches that brief change.
    EXPECT_FALSE(*observed) << "the list never lost the tab the browser kept open";
    EXPECT_EQ(store.lastRefresh(), std::optional(loop.now())) << "the browsers were read again";
    EXPECT_EQ(desktop().windows(browser(2).pid()).size(), 2u);
}

// The list of duplicates holds the tabs to close, while the marked ids cover whole groups with the
// tab that stays: two for mail and three for news make five, of which three are closed.
TEST_F(TabStoreCommands, ClosingDuplicatesClosesOnlyTheCopiesAndRemembersWhatClosed) {
    // The back window's "Mail" is its active tab and stays; the front window's copy goes. Of the three
    // "News" tabs none is active or used, all share a window: the first stays.
    EXPECT_EQ(titles(store.duplicates()), (Strings{"Mail elsewhere", "News again", "News once more"}));
    auto marked = store.duplicateIDs();
    EXPECT_EQ(marked.size(), 5u);
    EXPECT_FALSE(marked.contains(named("Docs").id())) << "one address in two Arc spaces is two pages";
    EXPECT_FALSE(marked.contains(named("Docs at work").id()));
    // Taken before the command runs, because afterwards the store no longer lists these tabs.
    const BrowserTab mailElsewhere = named("Mail elsewhere"), newsAgain = named("News again"), newsOnceMore = named("News once more");

    finish(store.closeDuplicates());

    auto closing = [](const BrowserTab& tab) {
        return "Closed tab " + tab.tabID + " of window " + std::to_string(tab.windowID) + " in Google Chrome";
    };
    // The larger window id first, and within a window the last tab first.
    ASSERT_GT(mailElsewhere.windowID, newsAgain.windowID);
    // The first two lines date from loading the scene. "News once more" is the fifth tab and "News
    // again" the third; closing from the back leaves the positions of the tabs still to be closed
    // unchanged.
    EXPECT_EQ(journalOf(0), (Strings{"Opened window " + std::to_string(newsAgain.windowID) + " in Google Chrome",
                                     "Opened window " + std::to_string(mailElsewhere.windowID) + " in Google Chrome",
                                     closing(mailElsewhere), closing(newsOnceMore), closing(newsAgain)}));
    EXPECT_TRUE(journalOf(1).empty()) << "nothing of Arc's was closed";
    EXPECT_EQ(titles(store.tabs()), (Strings{"Build", "News", "Mail", "Plan", "Docs at work", "Docs", "Notes", "Reading"}));
    EXPECT_TRUE(store.duplicateIDs().empty());
    // Both "News" copies are one page to the closed tabs, newest first. The read that follows sees the
    // copies gone and hands them to the closed tabs once more, which keeps one entry per page.
    Strings closedURLs;
    for (const auto& entry : closedTabs.entries()) closedURLs.push_back(entry.url);
    EXPECT_EQ(closedURLs, (Strings{"https://news.test/", "https://mail.test/"}));
}

}  // namespace
}  // namespace norvale
