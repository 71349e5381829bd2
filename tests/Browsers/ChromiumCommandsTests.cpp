// The Chromium source's commands against a simulated Chromium: the events sent for switching, raising
// and closing, the "/usr/bin/open" arguments, and the script that fills a new window.

#include "ChromiumTestSupport.h"
#include "SourceTestSupport.h"

namespace norvale {
namespace {

using sim::SimChromium;
using sim::SimDesktop;
using Tab = SimChromium::Tab;
using sourcetest::await;
using sourcetest::drainRaises;
using testing_chromium::catalogued;
using testing_chromium::ChromiumScene;

const std::string kChromePath = "/Applications/Google Chrome.app";

class ChromiumCommands : public ChromiumScene {
protected:
    // Each test starts with the one-tab window in front and the three-tab window behind it, and
    // with empty records, so that the expected events and calls are exactly those of the command
    // under test.
    ChromiumCommands() {
        // The zero ids leave the numbering to the simulated browser. The window's id comes back
        // from addWindow, and tab ids have to be read from the browser afterwards, as tabAt does.
        backWindow = browser.addWindow({0, 0, Rect{{300, 300}, {600, 400}}, "", "", false, {Tab{0, "Back", "https://back.example/"}}, 1});
        windowID = browser.addWindow({0, 0, Rect{{10, 20}, {800, 600}}, "", "", false,
                                      {Tab{0, "One", "https://1.example/"}, Tab{0, "Two", "https://2.example/"},
                                       Tab{0, "Three", "https://3.example/"}},
                                      1});
        // The back window comes to the front, so that bringing the other forward shows.
        mac.desktop().raiseWindow(browser.window(backWindow)->number);
        mac.scripting().clearReceived();
        mac.desktop().clearCalls();
    }

    // Builds the tab as a listing would have reported it. The position counts from zero but the
    // tab's index from one, so position 2 becomes index 3. The result is a copy, which lets a test
    // keep it after the tab has closed or the browser has quit.
    BrowserTab tabAt(int window, std::size_t position) {
        auto shown = browser.window(window)->tabs[position];
        return BrowserTab{chrome, window, std::to_string(shown.id), static_cast<std::int64_t>(position) + 1, shown.title, shown.url,
                          false, 1, false, std::nullopt, std::nullopt, std::nullopt};
    }

    // Tells whether the window was raised after being made main. A raise takes over the value of
    // "main" at that moment, so a raise that comes first leaves the result false, and only a later
    // raise, after the attribute was set, can turn it true.
    bool raisedThroughAccessibility(int window) {
        AXElement element = mac.desktop().windowElement(browser.window(window)->number);
        bool main = false, raised = false;
        for (const auto& call : mac.desktop().calls()) {
            if (call.element != element) continue;
            if (call.kind == SimDesktop::CallKind::setAttribute && call.name == ax::main) main = true;
            if (call.kind == SimDesktop::CallKind::perform && call.name == ax::raise) raised = main;
        }
        return raised;
    }

    // Members are built in the order of declaration, so the kind must stand before the source made
    // from it. All of them exist before the constructor's body runs, which is why the body can add
    // windows and store their ids.
    BrowserKind chrome = catalogued("com.google.Chrome");
    ChromiumSource source{chrome};
    SimChromium browser{mac.desktop(), mac.scripting(), {"com.google.Chrome", "Google Chrome", "Google Chrome", ""}};
    int backWindow = 0;
    int windowID = 0;
};

// The tab's place is looked up by its id among the window's current tabs, and the place found
// there, 3, becomes the active index. Then the window goes to index 1 inside the browser, and its
// bounds are read to find the same window in the accessibility tree.
TEST_F(ChromiumCommands, SwitchingSelectsTheTabBringsItsWindowForwardAndRaisesIt) {
    ASSERT_TRUE(await(loop, source.activate(tabAt(windowID, 2))));
    const std::string window = "'cwin' id " + std::to_string(windowID);
    EXPECT_EQ(eventsSentTo(browser), (std::vector<std::string>{
                                         "getd 'ID  ' of every 'CrTb' of " + window,
                                         "setd 'acTI' of " + window + " to 3",
                                         "setd 'pidx' of " + window + " to 1",
                                         "getd 'pbnd' of " + window,
                                     }));
    EXPECT_EQ(browser.window(windowID)->activeTab, 3);
    EXPECT_EQ(browser.windows().front().id, windowID);

    // The command's result is there before the accessibility raise has run, so the calls are
    // looked at only after draining.
    drainRaises(loop);
    EXPECT_TRUE(raisedThroughAccessibility(windowID));
    auto calls = mac.desktop().calls();
    // The browser's process must also be handed the activation. Only the presence of that call is
    // checked, not its place among the others.
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [&](const SimDesktop::Call& call) {
        return call.kind == SimDesktop::CallKind::yieldActivation && call.pid == browser.pid();
    }));
}

// The ids read from the window no longer contain the tab, so the event that sets the active index
// is left out and the window keeps its active tab, 1. The command goes on with the window and
// still counts as a success.
TEST_F(ChromiumCommands, SwitchingToATabThatClosedStillBringsItsWindowForward) {
    BrowserTab gone = tabAt(windowID, 1);
    ASSERT_TRUE(browser.closeTab(std::stoi(gone.tabID)));
    mac.scripting().clearReceived();

    ASSERT_TRUE(await(loop, source.activate(gone)));
    const std::string window = "'cwin' id " + std::to_string(windowID);
    EXPECT_EQ(eventsSentTo(browser), (std::vector<std::string>{
                                         "getd 'ID  ' of every 'CrTb' of " + window,
                                         "setd 'pidx' of " + window + " to 1",
                                         "getd 'pbnd' of " + window,
                                     }));
    EXPECT_EQ(browser.window(windowID)->activeTab, 1);
    drainRaises(loop);
    EXPECT_TRUE(raisedThroughAccessibility(windowID));
}

// Only the window's id is known here, so the title needed for the pairing is read from the active
// tab as a third event. Activating a tab sends no such read, because the tab passed in brings a
// title.
TEST_F(ChromiumCommands, RaisingCostsThreeEventsOnTheRaiseQueuesShortWait) {
    ASSERT_TRUE(await(loop, source.raise(windowID, {.raising = true})));
    const std::string window = "'cwin' id " + std::to_string(windowID);
    EXPECT_EQ(eventsSentTo(browser), (std::vector<std::string>{
                                         "setd 'pidx' of " + window + " to 1",
                                         "getd 'pbnd' of " + window,
                                         "getd 'pnam' of 'acTa' of " + window,
                                     }));
    EXPECT_EQ(browser.windows().front().id, windowID);
    drainRaises(loop);
    EXPECT_TRUE(raisedThroughAccessibility(windowID));

    // A browser that takes five seconds is too slow while raising, not for an ordinary command.
    browser.setDelay(5);
    auto slow = await(loop, source.raise(windowID, {.raising = true}));
    ASSERT_FALSE(slow);
    EXPECT_EQ(slow.error().scriptFailure()->number, ae::timedOut);
    // Same browser, same delay: only the option differs, so the shorter wait belongs to raising
    // alone.
    EXPECT_TRUE(await(loop, source.raise(windowID, {})));
}

// No window has this id, so the first event is answered with -1728. The reads of bounds and title
// that would follow are not sent, and nothing is put on the raise queue: the desktop records no
// call even after draining.
TEST_F(ChromiumCommands, AFailingEventEndsTheCommandBeforeAnythingIsRaised) {
    auto failed = await(loop, source.raise(424242, {}));
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().scriptFailure()->number, -1728);
    EXPECT_EQ(eventsSentTo(browser).size(), 1u);
    drainRaises(loop);
    EXPECT_TRUE(mac.desktop().calls().empty());
}

// The tab is named by its id and not by its index, so the event still means the same tab if others
// have moved. Three tabs less one leaves two.
TEST_F(ChromiumCommands, ClosingSendsOneCloseEvent) {
    BrowserTab second = tabAt(windowID, 1);
    ASSERT_TRUE(await(loop, source.close(second)));
    ASSERT_TRUE(await(loop, source.closeWindow(backWindow)));
    EXPECT_EQ(eventsSentTo(browser), (std::vector<std::string>{
                                         "clos 'CrTb' id " + second.tabID + " of 'cwin' id " + std::to_string(windowID),
                                         "clos 'cwin' id " + std::to_string(backWindow),
                                     }));
    EXPECT_EQ(browser.window(windowID)->tabs.size(), 2u);
    EXPECT_EQ(browser.window(backWindow), std::nullopt);
}

TEST_F(ChromiumCommands, SwitchingToABrowserThatQuitFailsNamingItAndClosingDoesNothing) {
    // The tab has to be taken while the browser still runs, because tabAt reads it from the live
    // window.
    BrowserTab tab = tabAt(windowID, 0);
    browser.quit();
    mac.scripting().clearReceived();
    // Both commands run before the loop's body starts, since the list is built first. Each must
    // fail with a text the user can place, so the browser's name has to be in it.
    for (auto switched : {await(loop, source.activate(tab)), await(loop, source.raise(windowID, {}))}) {
        ASSERT_FALSE(switched);
        EXPECT_NE(switched.error().description().find("Chrome"), std::string::npos) << switched.error().description();
    }
    // When the browser is gone the tab and the window are gone too, so closing succeeds without
    // sending anything.
    EXPECT_TRUE(await(loop, source.close(tab)));
    EXPECT_TRUE(await(loop, source.closeWindow(windowID)));
    EXPECT_TRUE(mac.scripting().received().empty());
}

// What follows "--args" goes to the browser instead of to "open", and "--" ends the browser's
// switches, so an address behind it can't be taken for one. An empty address asks for a new window
// instead, and a profile without a directory adds no switch.
TEST(ChromiumOpenArguments, AddressesReachTheCommandLineOnlyAsCompleteAddressesAfterTheSwitches) {
    const Profile second{"com.google.Chrome", "Profile 2", "Work", std::nullopt};
    const Profile folderless{"com.google.Chrome", "", "Work", std::nullopt};
    struct Case {
        std::string address;
        std::optional<Profile> profile;
        // An accepted case can't be mistaken for a refused one, because each accepted list has at
        // least "-na" and the path.
        std::vector<std::string> arguments;  // empty: refused
    };
    const std::vector<Case> cases = {
        {"", second, {"-na", kChromePath, "--args", "--profile-directory=Profile 2", "--new-window"}},
        {"", std::nullopt, {"-na", kChromePath, "--args", "--new-window"}},
        {"https://example.com/a?b=c", folderless, {"-na", kChromePath, "--args", "--", "https://example.com/a?b=c"}},
        {"https://example.com/", second, {"-na", kChromePath, "--args", "--profile-directory=Profile 2", "--", "https://example.com/"}},
        {"mailto:ada@example.com", std::nullopt, {"-na", kChromePath, "--args", "--", "mailto:ada@example.com"}},
        // Which addresses qualify is the shared rule's table; here, that a refused one never gets there.
        {"--utility-cmd-prefix=touch /tmp/owned", std::nullopt, {}},
        {"example.com", std::nullopt, {}},
    };
    for (const auto& c : cases) {
        auto arguments = ChromiumSource::openArguments(kChromePath, c.address, c.profile, "Chrome");
        if (c.arguments.empty()) {
            ASSERT_FALSE(arguments) << c.address;
            EXPECT_EQ(arguments.error().number, -1) << c.address;
            // The refusal names the browser by the name passed in and quotes the address in curly
            // quotes.
            EXPECT_EQ(arguments.error().message,
                      "Chrome can't be asked to open \u201c" + c.address + "\u201d: it isn't a complete web address");
        } else {
            ASSERT_TRUE(arguments) << c.address;
            EXPECT_EQ(*arguments, c.arguments) << c.address;
        }
    }

    // Here the window switch and the address go together, with "--" between them: the switch must
    // come before it to count as a switch.
    EXPECT_EQ(ChromiumSource::openWindowArguments(kChromePath, "https://a.example/", second, "Chrome"),
              (std::vector<std::string>{"-na", kChromePath, "--args", "--profile-directory=Profile 2", "--new-window", "--",
                                        "https://a.example/"}));
    EXPECT_FALSE(ChromiumSource::openWindowArguments(kChromePath, "--no-sandbox", std::nullopt, "Chrome"));
    // An empty address is refused here, whereas openArguments takes it as the wish for an empty
    // window.
    EXPECT_FALSE(ChromiumSource::openWindowArguments(kChromePath, "", std::nullopt, "Chrome"));
}

TEST_F(ChromiumCommands, OpeningRunsTheOpenToolWithItsArgumentList) {
    const Profile second{"com.google.Chrome", "Profile 2", "Work", std::nullopt};
    ASSERT_TRUE(await(loop, source.open("https://example.com/", second)));
    auto refused = await(loop, source.open("--gpu-launcher=sh", second));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().scriptFailure()->number, -1);
    // The whole list of runs is compared, so this also shows that the refused address started no
    // process.
    EXPECT_EQ(mac.services().tools().runs(),
              (std::vector<sim::SimTools::Run>{{"/usr/bin/open",
                                                {"-na", kChromePath, "--args", "--profile-directory=Profile 2", "--",
                                                 "https://example.com/"}}}));

    // A browser the workspace doesn't know opens nothing and says so, naming it.
    ChromiumSource unknown(BrowserKind{"com.example.Nowhere", "Nowhere", "Nowhere", BrowserKind::Family::chromium, "Nowhere"});
    auto nowhere = await(loop, unknown.open("https://example.com/", std::nullopt));
    ASSERT_FALSE(nowhere);
    EXPECT_NE(nowhere.error().description().find("Nowhere"), std::string::npos) << nowhere.error().description();
    auto window = await(loop, unknown.openWindow({"https://example.com/"}, std::nullopt, 0, std::nullopt, std::nullopt));
    ASSERT_FALSE(window);
    EXPECT_NE(window.error().description().find("Nowhere"), std::string::npos);
    // The count is still the one run from above: neither call for the unknown browser got as far
    // as the tool.
    EXPECT_EQ(mac.services().tools().runs().size(), 1u);
}

// The window already shows the first address from the launch, so the script makes tabs only from
// the second one on. The active index counts from zero and is kept within the tabs: of three tabs,
// 7 selects the third, -1 the first, and 1 becomes 2.
TEST(ChromiumOpenWindowScript, FillsSelectsPlacesAndNamesTheWindowInOneScript) {
    const BrowserKind chrome = catalogued("com.google.Chrome");
    const BrowserKind brave = catalogued("com.brave.Browser");
    // The second address holds a quote and a backslash, so each case also checks that addresses
    // are written as escaped literals.
    const std::vector<std::string> three = {"https://a.example/", "https://b.example/?q=\"x\"\\", "https://c.example/"};
    struct Case {
        const char* name;
        BrowserKind browser;
        std::int64_t activeIndex;
        std::optional<Rect> frame;
        std::optional<std::string> windowName;
        std::vector<std::string> lines;
    };
    const std::string tell = "tell application id \"com.google.Chrome\"";
    const std::string tabs[] = {R"(make new tab at end of tabs of w with properties {URL:"https://b.example/?q=\"x\"\\"})",
                                R"(make new tab at end of tabs of w with properties {URL:"https://c.example/"})"};
    // Bounds are written as edges, added first and cut afterwards: the bottom is 20.2 + 600.9 =
    // 621.1, so 621, where cutting first would give 620. Toward zero means that -10.7 + 5 = -5.7
    // becomes -5 and -5.5 + 5 = -0.5 becomes 0. An edge too large for an integer drops the whole
    // bounds line. The name stands in a "try", so a browser that rejects it doesn't end the script
    // with an error.
    const Case cases[] = {
        {"past the end", chrome, 7, std::nullopt, std::nullopt,
         {tell, "set w to window id 12", tabs[0], tabs[1], "set active tab index of w to 3", "end tell"}},
        {"before the start", chrome, -1, std::nullopt, std::nullopt,
         {tell, "set w to window id 12", tabs[0], tabs[1], "set active tab index of w to 1", "end tell"}},
        {"placed and named", chrome, 1, Rect{{10.7, 20.2}, {800, 600.9}}, "Plan \"A\" \\ B",
         {tell, "set w to window id 12", tabs[0], tabs[1], "set active tab index of w to 2", "set bounds of w to {10, 20, 810, 621}",
          "try", R"(set given name of w to "Plan \"A\" \\ B")", "end try", "end tell"}},
        {"a negative frame is cut toward zero", chrome, 0, Rect{{-10.7, -5.5}, {5, 5}}, std::nullopt,
         {tell, "set w to window id 12", tabs[0], tabs[1], "set active tab index of w to 1", "set bounds of w to {-10, -5, -5, 0}",
          "end tell"}},
        {"a frame that can't be written", chrome, 0, Rect{{1e300, 0}, {5, 5}}, std::nullopt,
         {tell, "set w to window id 12", tabs[0], tabs[1], "set active tab index of w to 1", "end tell"}},
        {"only Chrome names windows", brave, 0, std::nullopt, "Plan",
         {"tell application id \"com.brave.Browser\"", "set w to window id 12", tabs[0], tabs[1], "set active tab index of w to 1",
          "end tell"}},
    };
    for (const auto& c : cases) {
        std::string expected;
        // The lines are joined by line breaks with none at the end, so the script has to match to
        // the last character.
        for (const auto& line : c.lines) expected += (expected.empty() ? "" : "\n") + line;
        EXPECT_EQ(ChromiumSource::openWindowScript(c.browser, 12, three, c.activeIndex, c.frame, c.windowName), expected) << c.name;
    }

    // Chrome's identifier with a different titleName gets no naming line, so the identifier alone
    // doesn't decide it.
    BrowserKind lookalike = chrome;
    lookalike.titleName = "Chrome";
    EXPECT_EQ(ChromiumSource::openWindowScript(lookalike, 12, {"https://a.example/"}, 0, std::nullopt, "Plan").find("given name"),
              std::string::npos);
}

// The base class has already opened its two windows when this constructor runs, so each test
// starts from a browser with windows that the command must tell from the new one.
class ChromiumOpenWindow : public ChromiumCommands {
protected:
    // The tests show the browser's new windows themselves, when and where the case needs them.
    ChromiumOpenWindow() { browser.setIgnoresCommandLines(true); }

    // Runs the command to its end with the clock moving on, as the poll for the new window needs.
    BrowserSource::Result<std::optional<std::int64_t>> openWindow(std::vector<std::string> addresses, std::optional<Rect> frame,
                                                                  std::optional<std::string> name) {
        std::optional<BrowserSource::Result<std::optional<std::int64_t>>> result;
        // The closure is a temporary that is gone once this statement ends, while the coroutine
        // may still be waiting. It therefore captures nothing: the task is moved into a parameter,
        // which lives in the coroutine's frame, and the result is written to a local that lasts
        // until the loop below has finished.
        spawn([](Task<BrowserSource::Result<std::optional<std::int64_t>>> inner,
                 std::optional<BrowserSource::Result<std::optional<std::int64_t>>>& out) -> Task<void> {
            out.emplace(co_await std::move(inner));
        }(source.openWindow(std::move(addresses), std::nullopt, 1, frame, std::move(name)), result));
        // Driving the loop lets the timers set by the tests fire between the polls, so a window
        // can appear while the command is waiting.
        EXPECT_TRUE(loop.runUntil([&] { return result.has_value(); }, 600));
        return std::move(*result);
    }
};

TEST_F(ChromiumOpenWindow, WaitsForTheNewWindowThenFillsItWithOneScript) {
    // The browser shows the new window a third of a second after the launch.
    Timer shows = loop.after(0.35, [&] {
        browser.addWindow({0, 0, Rect{{50, 50}, {500, 400}}, "", "", false, {Tab{0, "a", "https://a.example/"}}, 1});
    });
    auto opened = openWindow({"https://a.example/", "https://b.example/"}, Rect{{10, 20}, {800, 600}}, "Plan");
    ASSERT_TRUE(opened);
    ASSERT_TRUE(*opened);
    // The new window's id is above those that were open before, which is how the result is known
    // not to be one of them.
    EXPECT_GT(**opened, windowID);

    // Only the first address goes on the command line. The second must not appear here, as the
    // script adds it later.
    EXPECT_EQ(mac.services().tools().runs(),
              (std::vector<sim::SimTools::Run>{
                  {"/usr/bin/open", {"-na", kChromePath, "--args", "--new-window", "--", "https://a.example/"}}}));
    auto window = browser.window(static_cast<int>(**opened));
    ASSERT_TRUE(window);
    ASSERT_EQ(window->tabs.size(), 2u);
    EXPECT_EQ(window->tabs[1].url, "https://b.example/");
    // The helper passes the active index 1, counted from zero, which is the second tab.
    EXPECT_EQ(window->activeTab, 2);
    EXPECT_EQ(window->givenName, "Plan");
    // The script writes the edges 10, 20, 810, 620, and the window ends up at the requested origin
    // and size again.
    EXPECT_EQ(mac.desktop().window(window->number)->frame, (Rect{{10, 20}, {800, 600}}));
    EXPECT_EQ(scriptsSentTo(browser).size(), 1u);
    // The user's windows are left as they were.
    EXPECT_EQ(browser.window(windowID)->tabs.size(), 3u);
}

// Ids decide, not the order of the windows: windowID + 50 beats windowID + 20 even though the
// latter lies in front. The other new window keeps its single tab.
TEST_F(ChromiumOpenWindow, OfTwoNewWindowsTheOneWithTheLargestIdIsFilled) {
    // The window with the larger id opens first, so the other one is listed ahead of it.
    Timer shows = loop.after(0.35, [&] {
        browser.addWindow({windowID + 50, 0, Rect{{50, 50}, {500, 400}}, "", "", false, {Tab{0, "a", "https://a.example/"}}, 1});
        browser.addWindow({windowID + 20, 0, Rect{{60, 60}, {500, 400}}, "", "", false, {Tab{0, "a", "https://a.example/"}}, 1});
    });
    auto opened = openWindow({"https://a.example/", "https://b.example/"}, std::nullopt, std::nullopt);
    ASSERT_TRUE(opened);
    EXPECT_EQ(*opened, std::optional<std::int64_t>(windowID + 50));
    EXPECT_EQ(browser.window(windowID + 50)->tabs.size(), 2u);
    EXPECT_EQ(browser.window(windowID + 20)->tabs.size(), 1u);
}

// Not finding the window counts as a success without an id, since the launch itself went through.
// The second address is then left unopened, because there is no window id to write into a script.
TEST_F(ChromiumOpenWindow, AWindowThatNeverShowsGetsNoScript) {
    auto opened = openWindow({"https://a.example/", "https://b.example/"}, std::nullopt, std::nullopt);
    ASSERT_TRUE(opened);
    EXPECT_EQ(*opened, std::nullopt);
    EXPECT_TRUE(scriptsSentTo(browser).empty());
    // One read of the windows before the launch and one after each of the 50 pauses.
    EXPECT_EQ(eventsSentTo(browser).size(), 51u);
}

// The new window is recognised by comparing with those open before. When that first read fails
// there is nothing to compare with, so the command stops before the launch and passes on the
// timeout.
TEST_F(ChromiumOpenWindow, WhenTheOpenWindowsCantBeReadNothingIsLaunchedOrFilled) {
    browser.setDelay(11);  // beyond the ten seconds an ordinary event waits
    auto opened = openWindow({"https://a.example/", "https://b.example/"}, std::nullopt, std::nullopt);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().scriptFailure()->number, ae::timedOut);
    EXPECT_TRUE(mac.services().tools().runs().empty());
    EXPECT_TRUE(scriptsSentTo(browser).empty());
}

// The address is checked ahead of everything else: not even the read of the open windows is sent.
TEST_F(ChromiumOpenWindow, ARefusedFirstAddressOpensNothing) {
    auto opened = openWindow({"-renderer-cmd-prefix=sh", "https://b.example/"}, std::nullopt, std::nullopt);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().scriptFailure()->number, -1);
    EXPECT_TRUE(mac.services().tools().runs().empty());
    EXPECT_TRUE(eventsSentTo(browser).empty());
}

}  // namespace
}  // namespace norvale
