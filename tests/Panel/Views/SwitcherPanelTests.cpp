/*
 * Runs the search panel both on its own, made straight from its factory, and behind a real
 * PanelController that creates, places, shows and hides it. The standalone tests look at size,
 * window flags, keyboard focus and the entrance animation. The controller tests share a fixture
 * that fixes the screen, the pointer and reduce motion, so the expected frames can be worked out
 * by hand. Focus arrives through the event loop, so they wait for it before checking what follows
 * from it.
 */
#include "Panel/Views/SwitcherPanel.h"

#include "Panel/PanelController.h"
#include "Panel/PanelModelFixture.h"
#include "ViewKit/GlassView.h"
#include "Runtime/TestLoop.h"
#include "ViewKit/Support/SimulatedMac.h"

#include <QVariantAnimation>

#include <QTest>

#include <gtest/gtest.h>

namespace norvale {
namespace {

TEST(SwitcherPanel, TheSearchPanelIsAGlassPanelThatFloatsAndTakesTheKeyboard) {
    auto made = SwitcherPanel::makeSearchPanel();
    auto* panel = dynamic_cast<SwitcherPanel*>(made.get());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->frame().size, (Size{750, 164}));
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_NE(dynamic_cast<GlassView*>(panel->contentView()), nullptr);
    panel->makeKeyAndOrderFront();
    EXPECT_TRUE(QTest::qWaitForWindowActive(panel));
}

// The controller over the real panel window, on the simulated Mac's screen under reduce motion, so that
// every change shows at once.
class SwitcherPanelControllerTest : public testing::PanelModelFixture {
protected:
    SwitcherPanelControllerTest() {
        // The visible frame ends 25 points below the screen's top. Placement is worked out from
        // 875, but the flip to Qt's geometry uses the full 900.
        desktop().setScreens({Screen{.frame = {{0, 0}, {1440, 900}}, .visibleFrame = {{0, 0}, {1440, 875}}}});
        desktop().setPointer({700, 450});
        desktop().setReduceMotion(true);
        controller.makePanel = [](Appearance) { return SwitcherPanel::makeSearchPanel(); };
    }

    // Dereferences window() unchecked, so a test calls show() first. A window of another class
    // would make the reference cast throw std::bad_cast.
    SwitcherPanel& panel() { return dynamic_cast<SwitcherPanel&>(*controller.window()); }

    // Declared before the controller, which is built from it; members are initialised in this
    // order and destroyed in reverse.
    HotkeyCenter center{UserDefaults::app(), platform::hotKeys()};
    PanelController controller{PanelController::Parts{
        .model = model, .hotkeys = center, .history = history, .store = store, .installed = installed}};
};

TEST_F(SwitcherPanelControllerTest, ShowingPlacesThePanelUnderThePointerAndGivesItTheKeyboard) {
    controller.show();
    ASSERT_NE(controller.window(), nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&panel()));
    EXPECT_TRUE(panel().QWidget::isVisible());
    // Top at min(875 - 16, 0.58 x 875 + 237.5) = 745, so 164 high it starts at 581.
    EXPECT_EQ(panel().frame(), (Rect{{345, 581}, {750, 164}}));
    // On the screen itself: the top edge 900 - 745 = 155 under the screen's top, whatever Qt's own screen is.
    EXPECT_EQ(panel().geometry(), QRect(345, 155, 750, 164));
    EXPECT_EQ(panel().alpha(), 1);

    controller.hide();
    EXPECT_FALSE(panel().QWidget::isVisible());
}

TEST(SwitcherPanel, TheEntranceFadesInAndGrowsThePanelFromItsSmallerSizeToItsOwn) {
    TestLoop loop;
    testing::SimulatedMac mac;
    auto made = SwitcherPanel::makeSearchPanel();
    auto& panel = dynamic_cast<SwitcherPanel&>(*made);
    auto* glass = dynamic_cast<GlassView*>(panel.contentView());
    ASSERT_NE(glass, nullptr);
    panel.makeKeyAndOrderFront();
    panel.enter(0.15, 0.98);
    EXPECT_EQ(panel.alpha(), 0);
    EXPECT_EQ(glass->scale(), 0.98);
    // Searches under the glass only, so a fade held elsewhere in the panel is not counted.
    const auto growing = glass->findChildren<QVariantAnimation*>();
    ASSERT_EQ(growing.size(), 1);
    EXPECT_EQ(growing.front()->duration(), 150);
    // Seeking to half of the 150 ms replaces waiting on a clock. The scale need only lie between
    // its ends, so no particular curve is assumed.
    growing.front()->setCurrentTime(75);
    EXPECT_GT(glass->scale(), 0.98);
    EXPECT_LT(glass->scale(), 1);
    // The search from the panel goes through its whole object tree, so the growth and the fade end
    // together.
    for (auto* animation : panel.findChildren<QVariantAnimation*>()) animation->setCurrentTime(150);
    EXPECT_EQ(glass->scale(), 1);
    EXPECT_EQ(panel.alpha(), 1);
    loop.runUntilIdle();
}

TEST_F(SwitcherPanelControllerTest, AnotherWindowTakingTheKeyboardHidesThePanel) {
    controller.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel()));
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(panel().QWidget::isVisible());
}

}  // namespace
}  // namespace norvale
