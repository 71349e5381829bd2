/*
 * Runs ArcSource against a simulated Arc with three windows and checks both sides: what the source
 * returns, and what the browser and the desktop went through. Commands travel as scripts, which
 * the simulation logs, so the tests can compare their exact text and show when none was sent. A
 * listing comes first in most tests because it gives windows the numbers that activate, raise and
 * close take. State is read back from the simulation after each command.
 */
#include "Browsers/ArcSource.h"
#include "Platform/Sim/SimArc.h"
#include "SourceTestSupport.h"
#include "../Platform/DesktopFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace norvale {
namespace {

using sourcetest::await;
using sourcetest::named;
using sourcetest::drainRaises;

class ArcSourceScene : public sim::DesktopFixture {
protected:
    // Loads two windows with spaces and an incognito one without. The last step puts the test's
    // own program in front; otherwise a check that Arc came to the front could pass without
    // anything having been raised.
    ArcSourceScene() {
        desktop().setTrusted(true);
        arc = sim::SimArc::fromScene(desktop(), mac.scripting(), nlohmann::json::parse(R"({
            "windows": [
                {"space": "Work", "frame": [40, 40, 900, 700],
                 "tabs": [{"title": "Inbox", "url": "https://mail.test/"}, {"title": "Docs", "url": "https://docs.test/", "active": true}]},
                {"space": "Personal", "frame": [400, 200, 900, 700],
                 "tabs": [{"title": "News", "url": "https://news.test/", "active": true}]},
                {"incognito": true, "frame": [200, 120, 700, 500],
                 "tabs": [{"title": "Secret", "url": "https://secret.test/"}]}
            ]
        })"));
        desktop().activate(desktop().ownPid());
    }

    std::vector<BrowserTab> list() { return sourcetest::listed(loop, source); }
    std::vector<std::string> scriptsSent() { return sourcetest::scriptsSent(mac.scripting()); }
    // Returns a copy of the window as it is now, so it has to be fetched after the command whose
    // effect is checked. An unknown space fails the test but lets it run on with an empty window.
    sim::SimArc::Window arcWindow(const std::string& space) {
        for (const auto& window : arc->windows())
            if (window.space == space) return window;
        ADD_FAILURE() << space;
        return {};
    }

    std::unique_ptr<sim::SimArc> arc;
    ArcSource source{BrowserKind{.bundleID = "company.thebrowser.Browser", .name = "Arc", .dataFolder = "Arc",
                                 .family = BrowserKind::Family::arc, .titleName = std::nullopt}};
};

TEST_F(ArcSourceScene, ListsEveryWindowsTabsWithSpacesAsProfiles) {
    auto tabs = list();
    ASSERT_EQ(tabs.size(), 4u);
    // One script covers the whole listing, however many windows there are.
    EXPECT_EQ(scriptsSent(), std::vector<std::string>{ArcSource::listingScript("company.thebrowser.Browser")});

    const auto& docs = named(tabs, "Docs");
    EXPECT_TRUE(docs.isActiveInWindow);
    // Tab positions count from 1: Inbox is 1, Docs is 2.
    EXPECT_EQ(docs.index, 2);
    EXPECT_EQ(docs.url, "https://docs.test/");
    EXPECT_EQ(docs.profile->name, "Work");
    EXPECT_FALSE(named(tabs, "Inbox").isActiveInWindow);
    EXPECT_TRUE(named(tabs, "Secret").isPrivate);
    EXPECT_FALSE(named(tabs, "Secret").profile);
    // Three windows but two profiles, as the incognito window has no space.
    EXPECT_EQ(source.profiles().size(), 2u);
    // The windows show their selected tab's title, by which the listing found their frames.
    EXPECT_EQ(source.lastFrame(docs.windowID), (Rect{{40, 40}, {900, 700}}));

    // Listing again keeps every window's number.
    auto again = list();
    EXPECT_EQ(named(again, "Docs").windowID, docs.windowID);
    EXPECT_EQ(named(again, "News").windowID, named(tabs, "News").windowID);
}

TEST_F(ArcSourceScene, ActivatingSelectsTheTabAndRaisesItsWindow) {
    auto tabs = list();
    const auto inbox = named(tabs, "Inbox");
    // Drops the listing's script from the log, so that the comparison below sees only what
    // activating sent.
    mac.scripting().clearReceived();
    ASSERT_TRUE(await(loop, source.activate(inbox)));
    drainRaises(loop);

    // Fetched only now: a copy taken before activating would still have Docs as its active tab.
    const auto work = arcWindow("Work");
    EXPECT_EQ(scriptsSent(), std::vector<std::string>{ArcSource::selectScript("company.thebrowser.Browser", work.id,
                                                                                inbox.tabID)});
    EXPECT_EQ(work.activeTab, inbox.tabID);
    EXPECT_EQ(desktop().frontmostPid(), arc->pid());
    EXPECT_EQ(desktop().windows().front().number, work.number);
    // The window's title follows its selected tab, so it changed from Docs to Inbox.
    EXPECT_EQ(desktop().windows().front().title, "Inbox");
}

TEST_F(ArcSourceScene, RaisingBringsTheWindowForwardWithoutChangingItsTab) {
    auto tabs = list();
    const auto news = named(tabs, "News");
    ASSERT_TRUE(await(loop, source.raise(news.windowID, ScriptRunner::Context{.raising = true})));
    drainRaises(loop);
    const auto personal = arcWindow("Personal");
    EXPECT_EQ(desktop().windows().front().number, personal.number);
    EXPECT_EQ(desktop().frontmostPid(), arc->pid());
    EXPECT_EQ(personal.activeTab, news.tabID);
    // Only the last script is compared, because the listing's is still in the log. It activates
    // the application and names no tab, which is why the selection stays.
    EXPECT_EQ(scriptsSent().back(), ArcSource::activateScript("company.thebrowser.Browser"));
}

TEST_F(ArcSourceScene, ClosesATabAndAWindow) {
    auto tabs = list();
    ASSERT_TRUE(await(loop, source.close(named(tabs, "Inbox"))));
    ASSERT_EQ(arcWindow("Work").tabs.size(), 1u);
    EXPECT_EQ(arcWindow("Work").tabs[0].title, "Docs");

    // The number from the first listing still finds its window after another window's tab was
    // closed. Of three windows, Work and the incognito one remain.
    ASSERT_TRUE(await(loop, source.closeWindow(named(tabs, "News").windowID)));
    EXPECT_EQ(arc->windows().size(), 2u);
}

TEST_F(ArcSourceScene, WindowsItNeverNumberedAreLeftAloneWithoutAScript) {
    // No listing has run, so 99 stands for no window the source knows. The three commands still
    // succeed; they just do nothing, neither sending a script nor bringing Arc forward.
    BrowserTab stranger = BrowserTab{.browser = source.kind(), .windowID = 99, .tabID = "x"};
    ASSERT_TRUE(await(loop, source.activate(stranger)));
    ASSERT_TRUE(await(loop, source.close(stranger)));
    ASSERT_TRUE(await(loop, source.closeWindow(99)));
    EXPECT_TRUE(scriptsSent().empty());
    EXPECT_NE(desktop().frontmostPid(), arc->pid());
}

TEST_F(ArcSourceScene, OpensAnEmptyWindowAPageAndAWindowOfPages) {
    // An empty address asks for a bare window, made by script: three windows become four.
    ASSERT_TRUE(await(loop, source.open("", std::nullopt)));
    EXPECT_EQ(arc->windows().size(), 4u);
    EXPECT_EQ(scriptsSent().back(), ArcSource::newWindowScript("company.thebrowser.Browser"));

    ASSERT_TRUE(await(loop, source.open("https://page.test/", std::nullopt)));
    // Text that isn't a URL opens nothing and doesn't fail.
    ASSERT_TRUE(await(loop, source.open("https://page.test:80a/", std::nullopt)));
    const auto calls = desktop().calls();
    const auto opened = std::count_if(calls.begin(), calls.end(), [](const auto& call) {
        return call.kind == sim::SimDesktop::CallKind::openURL;
    });
    // The page went through the desktop's own URL opening, not through a script. The empty address
    // and the malformed one, whose port is "80a", add nothing to the count.
    EXPECT_EQ(opened, 1);

    auto tabs = list();
    // Numbers are handed out upwards, so the highest one listed tells which number the next new
    // window gets.
    const auto largest = std::max_element(tabs.begin(), tabs.end(), [](const auto& a, const auto& b) {
                             return a.windowID < b.windowID;
                         })->windowID;
    auto made = await(loop, source.openWindow({"https://a.test/", "https://b.test/"}, std::nullopt, 1, std::nullopt, "Named"));
    ASSERT_TRUE(made);
    ASSERT_TRUE(*made);
    // There are two layers to unwrap: the outer one says whether the call succeeded, the inner one
    // holds the window's number if a window was made.
    EXPECT_EQ(**made, largest + 1);
    EXPECT_EQ(arc->windows().front().tabs.size(), 2u);
    auto listed = list();
    // The number given when the window was opened is the one the next listing uses for it.
    EXPECT_EQ(named(listed, "a.test").windowID, **made);

    // With no pages to open the call succeeds, yet returns no window number.
    auto none = await(loop, source.openWindow({}, std::nullopt, 0, std::nullopt, std::nullopt));
    ASSERT_TRUE(none);
    EXPECT_FALSE(*none);
}

// A refusal must not look like an empty browser: the caller gets an error with the script's own
// number, and no profiles are recorded.
TEST_F(ArcSourceScene, ARefusedScriptReachesTheCallerUnchanged) {
    arc->setAutomation(ae::notPermitted);
    auto tabs = await(loop, source.tabs());
    ASSERT_FALSE(tabs);
    ASSERT_TRUE(tabs.error().scriptFailure());
    EXPECT_EQ(tabs.error().scriptFailure()->number, ae::notPermitted);
    EXPECT_TRUE(source.profiles().empty());
}

// Not running is no error: the result is an empty list. No script may go out either, because
// addressing an application by script can launch it.
TEST_F(ArcSourceScene, ABrowserThatDoesNotRunListsNothingAndSendsNothing) {
    arc->quit();
    auto tabs = await(loop, source.tabs());
    ASSERT_TRUE(tabs);
    EXPECT_TRUE(tabs->empty());
    EXPECT_TRUE(scriptsSent().empty());
}

}  // namespace
}  // namespace norvale
