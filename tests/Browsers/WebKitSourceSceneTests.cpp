/*
 * Runs `WebKitSource` against a simulated Safari on a simulated desktop, checking both the scripts
 * it sends and what they do to windows and tabs. Most tests list the tabs first, pick one by
 * title, pass it back to the source and await the result on the test loop. Window raises are
 * queued apart from that result, so a test drains them before it looks at which window is in
 * front. What the source does by script, in the tab strip or through the workspace depends on the
 * scripting dictionary the test has settled, if it settled one.
 */
#include "../Platform/DesktopFixture.h"
#include "Browsers/WebKitSource.h"
#include "Tab/BrowserRegistry.h"
#include "Platform/Sim/SimWebKit.h"
#include "SourceTestSupport.h"

#include <gtest/gtest.h>

namespace norvale {
namespace {

using sourcetest::await;
using sourcetest::named;
using sourcetest::drainRaises;

// Holds the scene these tests share: one window with the profile "Work" and three tabs, the third
// active, and a second window with one tab and no profile.
class WebKitSourceScene : public sim::DesktopFixture {
protected:
    WebKitSourceScene() {
        desktop().setTrusted(true);
        safari = sim::SimWebKit::fromScene(desktop(), mac.scripting(), nlohmann::json::parse(R"({
            "windows": [
                {"profile": "Work", "frame": [40, 40, 900, 700],
                 "tabs": [{"title": "Inbox", "url": "https://mail.test/"}, {"title": "Docs", "url": "https://docs.test/"},
                          {"title": "Plan", "url": "https://plan.test/", "active": true}]},
                {"frame": [400, 200, 900, 700], "tabs": [{"title": "News", "url": "https://news.test/", "active": true}]}
            ]
        })"));
        // Puts our own application in front, so that a later check that the browser is frontmost
        // shows the source brought it there.
        desktop().activate(desktop().ownPid());
    }

    // The browser's dictionary as detection reads it from the bundle.
    void detectDictionary() {
        detection.settle("com.apple.Safari", "Safari", BrowserDetection::parse(sim::SimWebKit::scriptingDictionary({})));
    }
    // A browser that can neither set the current tab nor close anything by script.
    void detectPoorDictionary() {
        BrowserDetection::Dictionary poor;
        // The tab and window properties are still present, so listing works as usual; only `make`
        // is left among the commands.
        poor.tabHasURL = true;
        poor.tabHasName = true;
        poor.windowHasCurrentTab = true;
        poor.windowHasBounds = true;
        poor.commands = {"make"};
        detection.settle("com.apple.Safari", "Safari", poor);
    }

    std::vector<BrowserTab> list() { return sourcetest::listed(loop, source); }
    std::vector<std::string> scriptsSent() { return sourcetest::scriptsSent(mac.scripting()); }
    sim::SimWebKit::Window browserWindow(std::int64_t id) {
        // Reads the simulator's state afresh and returns a copy, so a test must call this again
        // after an action to see its effect. An unknown id fails the test and gives an empty
        // window.
        for (const auto& window : safari->windows())
            if (window.id == id) return window;
        ADD_FAILURE() << id;
        return {};
    }

    std::unique_ptr<sim::SimWebKit> safari;
    BrowserRegistry registry;
    // Members are built in the order they are declared: the detection is given the registry and
    // the source is given the detection, so these three can't be reordered.
    BrowserDetection detection{registry};
    WebKitSource source{BrowserKind{.bundleID = "com.apple.Safari", .name = "Safari", .dataFolder = std::nullopt,
                                    .family = BrowserKind::Family::webkit, .titleName = std::nullopt},
                        detection};
};

TEST_F(WebKitSourceScene, ListsTabsWithTheProfileTheWindowTitleCarries) {
    detectDictionary();
    auto tabs = list();
    ASSERT_EQ(tabs.size(), 4u);
    // The whole listing takes one script, built from the dictionary that was settled.
    EXPECT_EQ(scriptsSent(), std::vector<std::string>{WebKitSource::listingScript("com.apple.Safari", *detection.dictionaries().at("com.apple.Safari"))});
    const auto plan = named(tabs, "Plan");
    EXPECT_TRUE(plan.isActiveInWindow);
    // Tab positions count from 1, so the third tab of the scene has index 3.
    EXPECT_EQ(plan.index, 3);
    EXPECT_EQ(plan.url, "https://plan.test/");
    // A scene's later window opens in front.
    EXPECT_EQ(plan.windowOrder, 2);
    ASSERT_TRUE(plan.profile);
    EXPECT_EQ(plan.profile->name, "Work");
    EXPECT_FALSE(named(tabs, "Inbox").isActiveInWindow);
    EXPECT_FALSE(named(tabs, "News").profile);
    // Listing also leaves the source remembering each window's frame and the profiles it met,
    // which can be asked for without another script.
    EXPECT_EQ(source.lastFrame(plan.windowID), (Rect{{40, 40}, {900, 700}}));
    EXPECT_EQ(source.profiles().size(), 1u);
}

// No dictionary is settled here, and the source is still expected to select the tab by script.
TEST_F(WebKitSourceScene, ActivatingSelectsTheTabAndRaisesItsWindow) {
    auto tabs = list();
    const auto docs = named(tabs, "Docs");
    // Drops the listing script, so the comparison below sees only what activating sent.
    mac.scripting().clearReceived();
    ASSERT_TRUE(await(loop, source.activate(docs)));
    drainRaises(loop);
    // The script carries the listed address along with position 2, so that a tab can be told from
    // another that has since taken its place.
    EXPECT_EQ(scriptsSent(), std::vector<std::string>{WebKitSource::activateScript("com.apple.Safari", docs.windowID, 2,
                                                                                   "https://docs.test/")});
    const auto window = browserWindow(docs.windowID);
    EXPECT_EQ(window.current, 2);
    EXPECT_EQ(desktop().frontmostPid(), safari->pid());
    EXPECT_EQ(desktop().windows().front().number, window.number);
    EXPECT_EQ(desktop().windows().front().title, "Work \u2014 Docs");
}

TEST_F(WebKitSourceScene, ActivatingATabThatIsGoneOnlyBringsItsWindowForward) {
    auto tabs = list();
    auto inbox = named(tabs, "Inbox");
    // The tab has since navigated away, and no tab of the window shows the listed address.
    inbox.url = "https://gone.test/";
    ASSERT_TRUE(await(loop, source.activate(inbox)));
    drainRaises(loop);
    const auto window = browserWindow(inbox.windowID);
    // Plan, the third tab, stays current. Going by the listed position alone would have selected
    // tab 1, which now shows another page than the one asked for.
    EXPECT_EQ(window.current, 3);
    EXPECT_EQ(desktop().windows().front().number, window.number);
    EXPECT_EQ(desktop().frontmostPid(), safari->pid());
}

TEST_F(WebKitSourceScene, RaisingBringsTheBackWindowForward) {
    auto tabs = list();
    const auto news = named(tabs, "News");
    ASSERT_TRUE(await(loop, source.raise(news.windowID, ScriptRunner::Context{.raising = true})));
    drainRaises(loop);
    EXPECT_EQ(desktop().windows().front().number, browserWindow(news.windowID).number);
    // The listing script was sent earlier, so only the last script is compared.
    EXPECT_EQ(scriptsSent().back(), WebKitSource::raiseScript("com.apple.Safari", news.windowID));
}

TEST_F(WebKitSourceScene, ClosesATabByScriptAndAWindow) {
    auto tabs = list();
    const auto inbox = named(tabs, "Inbox");
    ASSERT_TRUE(await(loop, source.close(inbox)));
    const auto window = browserWindow(inbox.windowID);
    ASSERT_EQ(window.tabs.size(), 2u);
    // Docs has moved up to first place, which shows that Inbox was the tab closed.
    EXPECT_EQ(window.tabs[0].name, "Docs");

    ASSERT_TRUE(await(loop, source.closeWindow(named(tabs, "News").windowID)));
    EXPECT_EQ(safari->windows().size(), 1u);
}

TEST_F(WebKitSourceScene, WithoutScriptsForThemTabsAreSwitchedAndClosedInTheTabStrip) {
    detectPoorDictionary();
    auto tabs = list();
    const auto inbox = named(tabs, "Inbox");
    ASSERT_TRUE(await(loop, source.activate(inbox)));
    drainRaises(loop);
    auto window = browserWindow(inbox.windowID);
    EXPECT_EQ(window.current, 1);
    EXPECT_EQ(desktop().windows().front().number, window.number);
    // The last script only raises the window, so the switch to tab 1 checked above was made in the
    // tab strip and not by an activating script.
    EXPECT_EQ(scriptsSent().back(), WebKitSource::raiseScript("com.apple.Safari", inbox.windowID));

    // Listed again because the current tab has changed since the first listing.
    tabs = list();
    ASSERT_TRUE(await(loop, source.close(named(tabs, "Docs"))));
    window = browserWindow(inbox.windowID);
    ASSERT_EQ(window.tabs.size(), 2u);
    EXPECT_EQ(window.tabs[1].name, "Plan");

    // A window has no such second way: without a close command the request is refused with an
    // error that names the browser and the action.
    auto refused = await(loop, source.closeWindow(inbox.windowID));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().description(), "Safari can't be asked to close a window (-1)");
}

TEST_F(WebKitSourceScene, ClosingInTheTabStripNeedsAccessibility) {
    detectPoorDictionary();
    auto tabs = list();
    // The two values differ in one bit, 0x4, which goes as soon as accessibility is withdrawn. The
    // same source answers differently, so capabilities are worked out at each call and not kept
    // from construction.
    EXPECT_EQ(source.capabilities().rawValue, 0xF);
    desktop().setTrusted(false);
    EXPECT_EQ(source.capabilities().rawValue, 0xB);
    auto refused = await(loop, source.close(named(tabs, "Docs")));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().description(), "Safari can't be asked to close a tab (-1)");
    // A refused close leaves all three tabs in place.
    EXPECT_EQ(browserWindow(named(tabs, "Docs").windowID).tabs.size(), 3u);

    // Accessibility is still off here. The bit returns because this dictionary lets tabs be closed
    // by script, which doesn't need it.
    detectDictionary();
    EXPECT_EQ(source.capabilities().rawValue, 0xF);
}

TEST_F(WebKitSourceScene, OpensADocumentAPageAndAWindowOfPages) {
    // An empty address asks for a new document instead of a page, which is done by script.
    ASSERT_TRUE(await(loop, source.open("", std::nullopt)));
    EXPECT_EQ(safari->windows().size(), 3u);
    EXPECT_EQ(scriptsSent().back(), WebKitSource::newDocumentScript("com.apple.Safari"));

    // The 1 picks the second page, counting from 0, while the browser's `current` counts from 1
    // and so reads 2 below.
    auto made = await(loop, source.openWindow({"https://a.test/", "https://b.test/"}, std::nullopt, 1,
                                              Rect{{100, 50}, {800, 600}}, std::nullopt));
    ASSERT_TRUE(made);
    // The result nests two layers: whether the call succeeded, then whether the new window's id is
    // known. Both are checked before `**made` reads the id.
    ASSERT_TRUE(*made);
    const auto window = browserWindow(**made);
    ASSERT_EQ(window.tabs.size(), 2u);
    EXPECT_EQ(window.current, 2);
    EXPECT_EQ(desktop().window(window.number)->frame, (Rect{{100, 50}, {800, 600}}));
}

TEST_F(WebKitSourceScene, WithoutMakeEachAddressOpensThroughTheWorkspace) {
    detectPoorDictionary();
    // A copy of the settled dictionary with its last command removed; settling it again replaces
    // the earlier one for the same browser.
    BrowserDetection::Dictionary bare = *detection.dictionaries().at("com.apple.Safari");
    bare.commands.clear();
    detection.settle("com.apple.Safari", "Safari", bare);
    auto made = await(loop, source.openWindow({"https://a.test/", "https://b.test/"}, std::nullopt, 0, std::nullopt, std::nullopt));
    ASSERT_TRUE(made);
    // The call succeeds but has no window id to give, since the addresses were handed to the
    // workspace and no script reported a window.
    EXPECT_FALSE(*made);
    std::vector<std::string> opened;
    for (const auto& call : desktop().calls())
        if (call.kind == sim::SimDesktop::CallKind::openURL) opened.push_back(call.name);
    // One call for each address, in the order given.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://a.test/", "https://b.test/"}));
    EXPECT_TRUE(scriptsSent().empty());
}

TEST_F(WebKitSourceScene, TheWorkspacesRefusalToOpenReachesTheCaller) {
    // Every open through the workspace is now set to fail. The source must pass the description on
    // unchanged, without the wording it uses for its own refusals.
    desktop().setOpenError(OpenError{.code = -10810, .localizedDescription = "The application can't be opened."});
    auto opened = await(loop, source.open("https://a.test/", std::nullopt));
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().description(), "The application can't be opened.");
}

}  // namespace
}  // namespace norvale
