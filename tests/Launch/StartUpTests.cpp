// What the program's start-up brings about, seen from the simulated Mac and the program's stores: the
// first read of the tabs, the front-tab poll, other apps' windows, window pins found again, the window
// chain hearing of new windows, site icons, the menu-bar item's Permissions line and the chain's strip
// kept away from the open panel.

#include "LaunchedProgram.h"

#include "Browsers/Favicons.h"
#include "Model/AppWindowStore.h"
#include "Model/PinStore.h"
#include "Model/TabStore.h"
#include "Panel/PanelController.h"
#include "Platform/Qt/QtStatusItem.h"
#include "Switcher/WindowChain.h"
#include "Settings/OwnWindow.h"
#include "Settings/SettingsView.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace norvale::testing {
namespace {

using ::testing::Contains;
using ::testing::UnorderedElementsAre;
using Strings = std::vector<std::string>;
using Target = HotkeyCenter::Target;

constexpr std::uint64_t kControl = 0x40000;
constexpr std::uint64_t kOption = 0x80000;

class StartUp : public ::testing::Test {
protected:
    // The tab the program lists at that address; a failure of the test, and an empty tab, when none.
    BrowserTab listed(const std::string& url) {
        const auto& tabs = program.tabs().tabs();
        auto found = std::find_if(tabs.begin(), tabs.end(), [&](const BrowserTab& tab) { return tab.url == url; });
        EXPECT_NE(found, tabs.end()) << url;
        return found != tabs.end() ? *found : BrowserTab{};
    }
    // Runs a task of the program to its end.
    void finish(Task<void> task) {
        bool done = false;
        spawn([](Task<void> inner, bool& done) -> Task<void> {
            co_await std::move(inner);
            done = true;
        }(std::move(task), done));
        program.wait(0);
        ASSERT_TRUE(done);
    }
    void readTabs() { finish(program.tabs().refresh()); }
    static std::string windowRow(std::int64_t chromeWindow) {
        return "window|" + std::string(LaunchedProgram::chromeID) + "|" + std::to_string(chromeWindow);
    }

    LaunchedProgram& program = LaunchedProgram::shared();
};

TEST_F(StartUp, ReadsEveryBrowsersTabsOnceWithNoPanelOpened) {
    const auto& start = program.atStart();
    EXPECT_THAT(start.tabTitles, UnorderedElementsAre("Inbox", "Inbox", "News", "Docs", "Plan"));
    EXPECT_TRUE(start.tabsReadAt);
    EXPECT_EQ(start.readsOfChrome, 1u);
    EXPECT_FALSE(start.panelBuilt);
    // Each read counts once.
    const auto before = program.readsOfChrome();
    readTabs();
    EXPECT_EQ(program.readsOfChrome(), before + 1);
}

TEST_F(StartUp, NotesANewTabInTheFrontBrowserWithinThePollsThreeSeconds) {
    // Chrome in front with its window of two tabs titled "Inbox".
    const BrowserTab first = listed("https://mail.test/u/0/");
    const BrowserTab second = listed("https://mail.test/u/1/");
    const auto window = program.chrome().window(int(first.windowID));
    ASSERT_TRUE(window);
    program.desktop().raiseWindow(window->number);
    program.bringToFront(program.chrome().pid());
    // The other "Inbox" is chosen: the window keeps its title, so only the poll can tell.
    const BrowserTab& chosen = window->activeTab == int(first.index) ? second : first;
    ASSERT_TRUE(program.chrome().selectTab(window->id, int(chosen.index)));
    program.wait(3);
    ASSERT_FALSE(program.tabs().recents().empty());
    EXPECT_EQ(program.tabs().recents().front(), chosen.recentKey());
}

TEST_F(StartUp, ReadsOtherAppsWindowsAtOnce) {
    EXPECT_THAT(program.atStart().appWindowTitles, UnorderedElementsAre("Notes.txt", "Todo.txt", "Downloads"));
}

TEST_F(StartUp, AReadLinksTheStoredWindowPinAndFindsItsWindowAgainWhenItIsReplaced) {
    auto linkOfThePin = [this]() -> std::optional<std::string> {
        const auto& pins = program.pins().pins();
        if (pins.size() != 1 || !pins[0].window) return std::nullopt;
        return pins[0].window->key;
    };
    const BrowserTab docs = listed("https://docs.test/");
    EXPECT_EQ(linkOfThePin(), windowRow(docs.windowID));

    // The window closes and one with the same pages opens before the next read.
    const int reopened = program.chrome().addWindow(
        {.bounds = Rect{{140, 120}, {1100, 760}},
         .tabs = {sim::SimChromium::Tab{0, "Docs", "https://docs.test/"}, sim::SimChromium::Tab{0, "Plan", "https://plan.test/"}},
         .activeTab = 2});
    ASSERT_TRUE(program.chrome().closeWindow(int(docs.windowID)));
    readTabs();
    EXPECT_EQ(linkOfThePin(), windowRow(reopened));
    ASSERT_EQ(program.pins().pins().size(), 1u);
    EXPECT_FALSE(program.pins().pins()[0].window->missing);
}

TEST_F(StartUp, NewBrowserAndAppWindowsJoinTheWindowChain) {
    program.bringToFront(program.chrome().pid());
    // The chain keeps an order once a step worked it out.
    ASSERT_TRUE(program.press(Target::nextWindow()));
    program.wait(1.5);
    ASSERT_FALSE(program.chain().order().empty());

    const int chromeWindow =
        program.chrome().addWindow({.bounds = Rect{{200, 150}, {900, 600}},
                                    .tabs = {sim::SimChromium::Tab{0, "Weather", "https://news.test/weather"}}});
    readTabs();
    EXPECT_THAT(program.chain().order(), Contains(windowRow(chromeWindow)));

    const std::uint32_t letter =
        program.desktop().addWindow({.pid = program.textEditPid(), .frame = Rect{{240, 160}, {600, 500}}, .title = "Letter.txt"});
    finish(program.appWindows().refresh());
    EXPECT_THAT(program.chain().order(), Contains("app|" + std::string(LaunchedProgram::textEditID) + "|" + std::to_string(letter)));

    // The Mac as it was, for the tests that follow.
    program.chrome().closeWindow(chromeWindow);
    program.desktop().closeWindow(letter);
    readTabs();
    finish(program.appWindows().refresh());
}

TEST_F(StartUp, SiteIconsFromTheBrowsersDatabaseAreDecoded) {
    const BrowserTab news = listed("https://news.test/");
    program.favicons().load(news, false);
    program.wait(0);
    const auto& image = program.favicons().cell(news.host()).image.peek();
    ASSERT_TRUE(image);
    // The simulated Chrome keeps each site's icon 16 and 32 pixels wide; the one nearest 32 is taken.
    EXPECT_EQ(image->width, 32);
    EXPECT_EQ(image->height, 32);
}

TEST_F(StartUp, PermissionsInTheMenuOpensTheSettingsOnPermissions) {
    QtStatusItem* item = program.statusItem();
    ASSERT_NE(item, nullptr);
    item->open();
    const auto& lines = item->menu();
    auto line = std::find_if(lines.begin(), lines.end(), [](const MenuItem& each) { return each.title == "Permissions…"; });
    ASSERT_NE(line, lines.end());
    ASSERT_TRUE(item->choose({std::size_t(line - lines.begin())}));
    program.wait(0);

    OwnWindow* window = program.settingsWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    auto* view = dynamic_cast<SettingsView*>(window->contentView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->section(), SettingsSection::Case::permissions);
    // The frame an earlier run left, 900 by 640, comes back 940 wide and exactly as high.
    EXPECT_EQ(window->frame().size, (Size{940, 640}));

    window->close();
    program.wait(0);
}

TEST_F(StartUp, TheChainsStripStaysAwayWhileThePanelIsUp) {
    // Holds exactly the chain's modifiers long enough for the strip, then lets them go: whether it showed.
    auto aHoldShowsTheStrip = [this] {
        program.holdModifiers(kControl | kOption);
        program.wait(0.5);
        const bool shown = program.chain().isShowing();
        program.holdModifiers(0);
        EXPECT_FALSE(program.chain().isShowing()) << "letting go hides it at once";
        return shown;
    };
    program.bringToFront(program.textEditPid());
    ASSERT_TRUE(program.press(Target::panel()));
    program.wait(0.5);
    ASSERT_TRUE(program.panel().isShown());
    EXPECT_FALSE(aHoldShowsTheStrip());

    // The same hold with the panel hidden shows the strip.
    ASSERT_TRUE(program.press(Target::panel()));
    program.wait(0.5);
    ASSERT_FALSE(program.panel().isShown());
    EXPECT_TRUE(aHoldShowsTheStrip());
}

}  // namespace
}  // namespace norvale::testing
