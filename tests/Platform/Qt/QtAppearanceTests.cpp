/*
 * Checks which appearance a widget is drawn in, and that windows repaint when it changes. A
 * widget's own setting comes first, then one inherited from its parents, then the application's
 * forced choice, and last the system's. The tests change these on the simulated Mac or the
 * application and ask the shared QtAppearance, which must be following that application for the
 * changes to reach it.
 */
#include "Platform/Application.h"
#include "Platform/Qt/QtAppearance.h"
#include "Runtime/TestLoop.h"
#include "ViewKit/Support/SimulatedMac.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

namespace norvale {
namespace {

class QtAppearanceTest : public ::testing::Test {
protected:
    TestLoop loop;
    testing::SimulatedMac mac;

    void SetUp() override { QtAppearance::shared().follow(&platform::application()); }
    // The shared object outlives the test, so it stops following before the fixture's members are
    // destroyed.
    void TearDown() override { QtAppearance::shared().follow(nullptr); }
};

TEST_F(QtAppearanceTest, WindowsFollowTheApplicationsForcedOrSystemAppearance) {
    QWidget window;
    QWidget view(&window);
    mac.desktop().setSystemAppearance(Appearance::darkAqua);
    EXPECT_TRUE(QtAppearance::shared().isDark(&view));
    platform::application().setAppearance(Appearance::aqua);  // the user chose light
    EXPECT_FALSE(QtAppearance::shared().isDark(&view));
    platform::application().setAppearance(std::nullopt);  // back to the system's
    EXPECT_TRUE(QtAppearance::shared().isDark(&view));
}

TEST_F(QtAppearanceTest, AViewsOwnAppearanceWinsAndIsInheritedUntilCleared) {
    mac.desktop().setSystemAppearance(Appearance::aqua);
    QWidget window;
    QWidget middle(&window);
    QWidget leaf(&middle);
    QtAppearance::setAppearance(&middle, Appearance::darkAqua);
    // An appearance passes down to children only; the parent window stays light.
    EXPECT_FALSE(QtAppearance::shared().isDark(&window));
    EXPECT_TRUE(QtAppearance::shared().isDark(&leaf));
    QtAppearance::setAppearance(&middle, std::nullopt);
    EXPECT_FALSE(QtAppearance::shared().isDark(&leaf));
}

// A window that counts how often it is drawn.
class Counted final : public QWidget {
public:
    int drawn = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++drawn; }
};

TEST_F(QtAppearanceTest, EveryWindowIsDrawnAgainWhenTheAppearanceInForceChanges) {
    mac.desktop().setSystemAppearance(Appearance::aqua);
    platform::application().setAppearance(std::nullopt);
    Counted window;
    window.resize(100, 60);
    window.show();
    // Runs the loop's queued work first and Qt's events second, so that repaints asked for by that
    // work are delivered before the count is read.
    const auto settled = [&] {
        loop.runUntilIdle();
        QApplication::processEvents();
        return window.drawn;
    };
    // Takes in the paints caused by showing the window, which would otherwise pass for a repaint.
    const int before = settled();
    mac.desktop().setSystemAppearance(Appearance::darkAqua);  // the Mac turns dark
    const int afterTheMac = settled();
    EXPECT_GT(afterTheMac, before);
    EXPECT_TRUE(QtAppearance::shared().isDark(&window));
    platform::application().setAppearance(Appearance::aqua);  // Light chosen in the settings
    // The Mac is still dark here, so choosing light is a real change and must draw again. Only
    // growth is asked for, as one change may paint more than once.
    EXPECT_GT(settled(), afterTheMac);
    EXPECT_FALSE(QtAppearance::shared().isDark(&window));
}

}  // namespace
}  // namespace norvale
