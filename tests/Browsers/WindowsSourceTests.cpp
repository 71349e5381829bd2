/*
 * Checks a source that knows a browser only by its windows and lists each one as a single tab with
 * no address. The first tests call cleanTitle and read directly on values made by hand. The scene
 * tests run against a simulated desktop: they list the windows, then use the window IDs from that
 * list to raise or try to close them, and read the desktop's state and call log to see what really
 * happened.
 */
#include "Browsers/WindowsSource.h"
#include "Platform/Sim/SimWindowOnly.h"
#include "SourceTestSupport.h"
#include "../Platform/DesktopFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace norvale {
namespace {

using sourcetest::await;
using sourcetest::named;

BrowserKind pathwayKind() {
    return BrowserKind{.bundleID = "net.pathway.Pathway", .name = "Pathway", .dataFolder = std::nullopt,
                       .family = BrowserKind::Family::windows, .titleName = "Pathway"};
}

// The browser's name is cut only when a dash between spaces and some text stand before it, so a
// title that is just "Example" stays whole. Either titleName or name will do, and unlike in WebKit
// profile titles an en dash counts as a separator. One name is cut, so a doubled one leaves the
// first.
TEST(WindowsSourceCleanTitle, DropsOneBrowserNameFromTheEnd) {
    const BrowserKind titled{.bundleID = "x", .name = "Example", .titleName = "Example Browser"};
    const BrowserKind plain{.bundleID = "x", .name = "Example"};
    struct Case {
        std::string title;
        const BrowserKind& browser;
        std::string clean;
    } cases[] = {
        {"Inbox \u2014 Example Browser", titled, "Inbox"},
        {"Inbox - Example", titled, "Inbox"},
        {"Notes - Example", plain, "Notes"},
        {"A \u2013 B \u2013 Example", plain, "A \u2013 B"},
        {"Example", plain, "Example"},
        {"Notes \u2014 Example \u2014 Example", plain, "Notes \u2014 Example"},
        {"Notes -Example", plain, "Notes -Example"},
        {"Notes \u2014 Other", plain, "Notes \u2014 Other"},
    };
    for (const auto& c : cases) EXPECT_EQ(WindowsSource::cleanTitle(c.title, c.browser), c.clean) << c.title;
}

TEST(WindowsSourceReading, TitledWindowsWiderThan100PointsBecomeTabs) {
    WindowsSource source(pathwayKind());
    auto window = [](std::uint64_t node, std::string title, double width) {
        return AXWindow{.element = AXElement{.pid = 7, .node = node}, .title = std::move(title), .frame = Rect{{0, 0}, {width, 300}}};
    };
    const std::vector<AXWindow> windows = {window(1, "Narrow \u2014 Pathway", 100), window(2, "", 800),
                                           window(3, "Wide \u2014 Pathway", 101), window(4, "Other", 900)};
    // The window server knows the number of the last window only.
    auto tabs = source.read(windows, [](AXElement element) -> std::optional<std::uint32_t> {
        if (element.node == 4) return 77;
        return std::nullopt;
    });
    // The width limit is strict, so 100 points is out and 101 is in; an empty title is out at 800
    // points. Without a number from the window server the ID is 1000 plus the window's place from
    // 0, so the third window is 1002. windowOrder counts places from 1, left-out windows included,
    // which makes it 3.
    ASSERT_EQ(tabs.size(), 2u);
    EXPECT_EQ(tabs[0].windowID, 1002);
    EXPECT_EQ(tabs[0].tabID, "window-1002");
    EXPECT_EQ(tabs[0].windowOrder, 3);
    EXPECT_EQ(tabs[0].title, "Wide");
    EXPECT_EQ(tabs[0].index, 1);
    EXPECT_TRUE(tabs[0].isActiveInWindow);
    EXPECT_EQ(tabs[0].url, "");
    EXPECT_EQ(tabs[1].windowID, 77);
    EXPECT_EQ(tabs[1].tabID, "window-77");
    EXPECT_EQ(tabs[1].windowOrder, 4);
    EXPECT_EQ(source.lastFrame(77), (Rect{{0, 0}, {900, 300}}));
    // The narrow window at place 0 would have been 1000; a window left out of the list has no
    // frame remembered either.
    EXPECT_EQ(source.lastFrame(1000), std::nullopt);
    EXPECT_EQ(source.capabilities().rawValue, 0);
}

class WindowsSourceScene : public sim::DesktopFixture {
protected:
    WindowsSourceScene() {
        desktop().setTrusted(true);
        // The palette is 90 points wide, under the limit for a tab, so the scene has three windows
        // but lists two.
        browser = sim::SimWindowOnly::fromScene(desktop(), mac.scripting(), nlohmann::json::parse(R"({
            "windows": [{"page": "Inbox", "frame": [40, 40, 900, 700]}, {"page": "Docs", "frame": [400, 200, 900, 700]},
                        {"title": "Palette", "frame": [10, 10, 90, 300]}]
        })"));
        // The tests' own process starts in front, so a browser found frontmost later was put there
        // by the source.
        desktop().activate(desktop().ownPid());
    }
    std::vector<BrowserTab> list() { return sourcetest::listed(loop, source); }
    std::vector<std::string> urlsOpened() {
        std::vector<std::string> opened;
        for (const auto& call : desktop().calls())
            if (call.kind == sim::SimDesktop::CallKind::openURL) opened.push_back(call.name);
        return opened;
    }

    std::unique_ptr<sim::SimWindowOnly> browser;
    WindowsSource source{pathwayKind()};
};

TEST_F(WindowsSourceScene, ListsEachWindowAsATabUnderItsWindowNumber) {
    auto tabs = list();
    ASSERT_EQ(tabs.size(), 2u);
    const auto docs = named(tabs, "Docs");
    const auto windows = desktop().windows();
    const auto shown = std::find_if(windows.begin(), windows.end(), [](const auto& w) { return w.title == "Docs \u2014 Pathway"; });
    ASSERT_NE(shown, windows.end());
    EXPECT_EQ(docs.windowID, shown->number);
    EXPECT_EQ(source.lastFrame(docs.windowID), (Rect{{400, 200}, {900, 700}}));
    // Listing goes through Accessibility alone and sends the browser no script.
    EXPECT_TRUE(mac.scripting().received().empty());

    // Without this call no window number can be had, so IDs fall back to 1000 plus the place from
    // the front: Docs at place 1 is 1001 and Inbox at place 2 is 1002.
    desktop().setPrivateCallPresent(sim::SimDesktop::PrivateCall::axGetWindow, false);
    auto numbered = list();
    // The narrow palette, opened last and so in front, is left out but keeps its place.
    EXPECT_EQ(named(numbered, "Docs").windowID, 1001);
    EXPECT_EQ(named(numbered, "Inbox").windowID, 1002);
    EXPECT_EQ(named(numbered, "Inbox").windowOrder, 3);
}

TEST_F(WindowsSourceScene, ActivatingRaisesTheWindowOnTheMainThread) {
    auto tabs = list();
    const auto inbox = named(tabs, "Inbox");
    ASSERT_TRUE(await(loop, source.activate(inbox)));
    // Inbox was opened first and stood behind the other two, so being in front now is the work of
    // activate.
    EXPECT_EQ(desktop().windows().front().number, inbox.windowID);
    EXPECT_EQ(desktop().frontmostPid(), browser->pid());

    ASSERT_TRUE(await(loop, source.raise(named(tabs, "Docs").windowID, ScriptRunner::Context{})));
    EXPECT_EQ(desktop().windows().front().title, "Docs \u2014 Pathway");
}

TEST_F(WindowsSourceScene, RefusesToCloseTabsAndWindows) {
    auto tabs = list();
    auto tab = await(loop, source.close(named(tabs, "Inbox")));
    ASSERT_FALSE(tab);
    EXPECT_EQ(tab.error().description(), "Pathway can't be asked to close a tab (-1)");
    auto window = await(loop, source.closeWindow(named(tabs, "Inbox").windowID));
    ASSERT_FALSE(window);
    EXPECT_EQ(window.error().description(), "Pathway can't be asked to close a window (-1)");
    // The palette counts here, so three means that neither refusal closed a window.
    EXPECT_EQ(browser->windows().size(), 3u);
}

TEST_F(WindowsSourceScene, ListingNeedsAccessibilityButNotARunningBrowser) {
    desktop().setTrusted(false);
    auto refused = await(loop, source.tabs());
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().description(), "Accessibility is needed to list Pathway's windows (-25211)");

    // Accessibility is still refused at this point, so an empty list instead of the error shows
    // that a browser that isn't running is answered for before the permission matters.
    browser->quit();
    auto quiet = await(loop, source.tabs());
    ASSERT_TRUE(quiet);
    EXPECT_TRUE(quiet->empty());
}

TEST_F(WindowsSourceScene, OpensAddressesThroughTheWorkspaceOneByOne) {
    // Empty text and an address whose port isn't a number both report success, yet nothing is
    // passed to the workspace.
    ASSERT_TRUE(await(loop, source.open("", std::nullopt)));
    ASSERT_TRUE(await(loop, source.open("https://page.test:80a/", std::nullopt)));
    EXPECT_TRUE(urlsOpened().empty());

    auto made = await(loop, source.openWindow({"https://a.test/", "https://b.test/"}, std::nullopt, 1, std::nullopt, "Name"));
    ASSERT_TRUE(made);
    // The call succeeded but holds no window ID. Each address adds a window of its own to the
    // scene's three, hence the five below.
    EXPECT_FALSE(*made);
    EXPECT_EQ(urlsOpened(), (std::vector<std::string>{"https://a.test/", "https://b.test/"}));
    EXPECT_EQ(browser->windows().size(), 5u);

    desktop().setOpenError(OpenError{.code = -10810, .localizedDescription = "The application can't be opened."});
    auto failed = await(loop, source.openWindow({"https://c.test/", "https://d.test/"}, std::nullopt, 0, std::nullopt, std::nullopt));
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().description(), "The application can't be opened.");
    // A refused open is still in the call log, so c.test as the last entry shows that the first
    // failure ends the run and d.test is not tried.
    EXPECT_EQ(urlsOpened().back(), "https://c.test/");
}

TEST_F(WindowsSourceScene, AnAddressOutsideURLSyntaxIsOpenedAsTheURLItParsesTo) {
    ASSERT_TRUE(await(loop, source.open("https://féchpo.mari.com/a b", std::nullopt)));
    // The host's accented letter is turned into Punycode and the space in the path into %20.
    EXPECT_EQ(urlsOpened(), (std::vector<std::string>{"https://xn--fchpo-bsa.mari.com/a%20b"}));
}

}  // namespace
}  // namespace norvale
