// Real typing into the real search panel: Qt key presses typed into the panel's window reach the
// program's key monitors as the Mac's key codes, the panel's monitor hands them to the panel model, and
// Return switches to the chosen tab in a simulated Chromium browser.

#include "Panel/PanelController.h"
#include "Panel/Views/ActionsMenuPanel.h"
#include "Panel/Views/SwitcherPanel.h"
#include "Platform/DesktopFixture.h"
#include "Platform/Qt/QtKeyEvents.h"
#include "Platform/Sim/SimChromium.h"
#include "Staged/PanelWorld.h"
#include "System/HotkeyCenter.h"
#include "System/UserDefaults.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace norvale {
namespace {

// One window with three tabs. Active tabs are counted from 1, so News is active at the start and
// Plan, the third, is tab 3.
constexpr const char* kScene = R"({
  "permissions": {"accessibility": true},
  "browsers": [
    {"family": "chromium", "bundleIdentifier": "com.google.Chrome", "name": "Google Chrome", "titleName": "Google Chrome",
     "windows": [
       {"frame": [40, 60, 1200, 800], "active": 1,
        "tabs": [{"title": "News", "url": "https://news.test/"}, {"title": "Mail", "url": "https://mail.test/"},
                 {"title": "Plan", "url": "https://plan.test/"}]}
     ]}
  ]
})";

class PanelTyping : public sim::DesktopFixture {
protected:
    PanelTyping() {
        load(kScene);
        desktop().setScreens({Screen{.frame = {{0, 0}, {1440, 900}}, .visibleFrame = {{0, 0}, {1440, 875}}}});
        desktop().setPointer({700, 450});
        desktop().setReduceMotion(true);
        // The panel asks for a new height through fit, which goes back to the controller. The
        // lambdas hold this and use the controller and model only when called.
        controller.makePanel = [this](Appearance) {
            return SwitcherPanel::makeSearchPanel(SwitcherView::Parts{
                .model = model,
                .store = store,
                .favicons = world.favicons,
                .pins = world.pins,
                .installed = world.installed,
                .measure = world.measure,
                .fit = [this](double height, bool animated) { controller.fit(height, animated); },
                .openPermissions = [] {}});
        };
        controller.makeMenu = [this] { return ActionsMenuPanel::make(model); };
        bool read = false;
        // The flag shows that the refresh ran to its end, not just that the loop had nothing left
        // to do. It is a local taken by reference, which holds because the loop is run before the
        // constructor returns.
        spawn([](TabStore& tabs, bool& done) -> Task<void> {
            co_await tabs.refresh();
            done = true;
        }(store, read));
        loop.runUntilIdle();
        EXPECT_TRUE(read);
        // What the browser wrote down while it was first listed is skipped later by starting from
        // here.
        journalStart = chrome().journal().size();
    }
    ~PanelTyping() override {
        // This runs while the members still exist: with the panel hidden and hung probes let go,
        // the loop can finish tasks before the world and the controller are destroyed.
        controller.hide();
        mac.scripting().releaseHungProbes();
        loop.runUntilIdle();
    }

    SwitcherPanel& panel() { return dynamic_cast<SwitcherPanel&>(*controller.window()); }
    sim::SimChromium& chrome() { return dynamic_cast<sim::SimChromium&>(*mac.browsers().at(0)); }
    BrowserTab selectedTab() {
        auto row = model->selected();
        // Gives an empty tab when no row is selected or the row isn't a tab, so a test checks the
        // title before relying on it.
        return row && row->tab() ? *row->tab() : BrowserTab{};
    }

    std::size_t journalStart = 0;
    // Members are built in this order and destroyed in reverse. The store is a reference into the
    // world and the controller takes parts of it, so the world has to come before both.
    PanelWorld world{mac, home};
    TabStore& store = world.store;
    std::shared_ptr<PanelModel> model = world.model;
    HotkeyCenter center{UserDefaults::app(), platform::hotKeys()};
    PanelController controller{PanelController::Parts{
        .model = model, .hotkeys = center, .history = world.history, .store = store, .installed = world.installed}};
    // What is typed into the program's windows reaches its key monitors first, as on a Mac.
    QtKeyEvents keys{[this](const Event& event) { return desktop().typeInProgram(event); }};
};

TEST_F(PanelTyping, KeysTypedIntoThePanelMoveItsRowsAndReturnSwitchesToTheTab) {
    controller.show();
    loop.runUntilIdle();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel()));
    ASSERT_EQ(model->sections().size(), 1u);
    ASSERT_EQ(model->sections()[0].items.size(), 3u);
    const std::string first = selectedTab().title;

    QTest::keyClick(&panel(), Qt::Key_Down);
    EXPECT_EQ(model->selection(), 1);
    const BrowserTab chosen = selectedTab();
    ASSERT_FALSE(chosen.title.empty());
    ASSERT_NE(chosen.title, first);
    // Up and then Down has to land on the same row again, which covers both keys.
    QTest::keyClick(&panel(), Qt::Key_Up);
    QTest::keyClick(&panel(), Qt::Key_Down);
    EXPECT_EQ(selectedTab().title, chosen.title);

    QTest::keyClick(&panel(), Qt::Key_Return);
    loop.runUntilIdle();
    EXPECT_FALSE(panel().QWidget::isVisible()) << "running a row hides the panel";
    const auto window = chrome().window(int(chosen.windowID));
    ASSERT_TRUE(window);
    auto found = std::ranges::find(window->tabs, chosen.title, &sim::SimChromium::Tab::title);
    ASSERT_NE(found, window->tabs.end());
    // The distance from begin() counts from 0 and activeTab from 1, hence the added 1: a tab at
    // distance 1 is tab 2.
    EXPECT_EQ(window->activeTab, int(found - window->tabs.begin()) + 1);
    const auto journal = chrome().journal();
    // Guards the iterator below: with a shorter journal, begin() plus journalStart would lie past
    // the end.
    ASSERT_GE(journal.size(), journalStart);
    EXPECT_TRUE(std::any_of(journal.begin() + std::ptrdiff_t(journalStart), journal.end(),
                            [](const std::string& line) { return line.starts_with("Selected tab"); }))
        << "the browser was told to select the tab";
}

TEST_F(PanelTyping, TypedLettersReachTheSearchFieldAndReturnOpensTheTabTheyFind) {
    controller.show();
    loop.runUntilIdle();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel()));
    QWidget* field = QApplication::focusWidget();
    ASSERT_NE(field, nullptr) << "the search field has the focus";
    // Typed into the widget that has the focus and not into the panel, so the test also depends on
    // showing the panel to put the focus in the search field.
    QTest::keyClicks(field, "plan");
    loop.runUntilIdle();
    EXPECT_EQ(model->query(), "plan");
    const BrowserTab plan = selectedTab();
    ASSERT_EQ(plan.title, "Plan");

    QTest::keyClick(field, Qt::Key_Return);
    loop.runUntilIdle();
    const auto window = chrome().window(int(plan.windowID));
    ASSERT_TRUE(window);
    // News, tab 1, was active at the start, so 3 can't be left over from the scene.
    EXPECT_EQ(window->activeTab, 3) << "the browser selected the tab the typing found";
    EXPECT_FALSE(panel().QWidget::isVisible());
}

TEST_F(PanelTyping, WhileTheActionsMenuIsOpenTypedArrowsMoveItsHighlight) {
    controller.show();
    loop.runUntilIdle();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel()));
    // Qt's Control stands for the Mac's Command key.
    QTest::keyClick(&panel(), Qt::Key_K, Qt::ControlModifier);
    ASSERT_TRUE(model->actionsOpen());
    ASSERT_NE(controller.menuPanel(), nullptr);
    EXPECT_TRUE(controller.menuPanel()->isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(&panel())) << "the menu leaves the keyboard with the panel";
    // The same key moved the rows in the first test; with the menu open it moves the highlight,
    // and the selected row stays 0.
    QTest::keyClick(&panel(), Qt::Key_Down);
    EXPECT_EQ(model->actionSelection(), 1);
    EXPECT_EQ(model->selection(), 0);
    // Escape closes the menu, whose panel is hidden but still there, so menuPanel() can be read
    // afterwards.
    QTest::keyClick(&panel(), Qt::Key_Escape);
    EXPECT_FALSE(model->actionsOpen());
    EXPECT_FALSE(controller.menuPanel()->isVisible());
}

TEST_F(PanelTyping, TypingIntoTheRenameFieldReplacesTheNameItStartsWith) {
    controller.show();
    loop.runUntilIdle();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel()));
    auto stored = world.saved.add(SavedWindow{.name = "Trip to Porto", .browser = "com.google.Chrome",
                                              .tabs = {SavedTab{"Flights", "https://air.test/"}}});
    ASSERT_TRUE(stored);
    model->beginRename(*stored);
    loop.runUntilIdle();
    // Qt's own pending events are handled too before the focus is looked up.
    QCoreApplication::processEvents();
    QWidget* field = QApplication::focusWidget();
    ASSERT_NE(field, nullptr) << "the rename field has the focus";
    QTest::keyClicks(field, "Porto weekend");
    loop.runUntilIdle();
    // Had the typing been added to the old name, "Trip to Porto" would still be part of the text;
    // the bare new name shows that it was replaced.
    EXPECT_EQ(model->renameText(), "Porto weekend");
}

}  // namespace
}  // namespace norvale
