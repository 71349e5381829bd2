/*
 * Checks the borderless floating panel: its window flags, its frame, its content view, its child
 * panels, and how it reports context clicks and loss of the keyboard. Frames go in and come out in
 * the program's coordinates, while Qt's geometry underneath is the converted rectangle. Mouse
 * tests send clicks to the native window, so they pass through the panel before they reach the
 * content view, and the context handler's answer decides whether the view sees them. Tests that
 * depend on keyboard focus wait for activation, which the window system grants in its own time.
 */
#include "Platform/Qt/QtCoordinates.h"
#include "Platform/Qt/QtPanel.h"

#include <QMouseEvent>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace norvale {
namespace {

// Origin first, then size: 750 wide and 164 high, which the content view test relies on.
const Rect searchPanelFrame{{345, 500}, {750, 164}};

TEST(QtPanel, FloatsAboveWindowsWithoutTakingActivationOrAFrame) {
    // The empty braces take the default options; the panels further down change single ones to
    // show which flag each option controls.
    QtPanel panel(searchPanelFrame, {});
    const Qt::WindowFlags flags = panel.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::Tool));
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(flags.testFlag(Qt::NoDropShadowWindowHint));
    EXPECT_TRUE(panel.testAttribute(Qt::WA_ShowWithoutActivating));
    // Opaque, as the material is with no compositor: its view draws all of it and gives it its shape.
    EXPECT_FALSE(panel.testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_FALSE(panel.testAttribute(Qt::WA_QuitOnClose)) << "closing a panel never ends the program";
    QtPanel quiet(searchPanelFrame, {.level = 3, .hasShadow = false, .ignoresMouseEvents = true});
    EXPECT_TRUE(quiet.windowFlags().testFlag(Qt::NoDropShadowWindowHint));
    EXPECT_TRUE(quiet.windowFlags().testFlag(Qt::WindowTransparentForInput));
    // A clear panel (the switcher's backdrops) lets what lies behind show where its view draws nothing.
    QtPanel clear(searchPanelFrame, {.clear = true});
    EXPECT_TRUE(clear.testAttribute(Qt::WA_TranslucentBackground));
}

TEST(QtPanel, FramesAreInTheProgramsCoordinates) {
    QtPanel panel(searchPanelFrame, {});
    EXPECT_EQ(panel.frame(), searchPanelFrame);
    // Compares Qt's own geometry with the conversion, so a frame that was merely stored and handed
    // back wouldn't pass.
    EXPECT_EQ(QRectF(panel.geometry()), QtCoordinates::toQt(searchPanelFrame, QtCoordinates::primaryHeight()));
    const Rect moved{{100, 40}, {750, 300}};
    panel.setFrame(moved);
    EXPECT_EQ(panel.frame(), moved);
}

TEST(QtPanel, TheContentViewIsPinnedToTheEdges) {
    QtPanel panel(searchPanelFrame, {});
    auto* view = new QWidget;
    panel.setContentView(view);
    EXPECT_EQ(view->geometry(), QRect(0, 0, 750, 164));
    panel.setFrame({{345, 500}, {750, 300}});
    // Only the panel is resized; the view has to follow from 164 to 300 high without being set
    // again.
    EXPECT_EQ(view->geometry(), QRect(0, 0, 750, 300));
}

TEST(QtPanel, ChildPanelsStayAboveTheirParentAndGoWithIt) {
    QtPanel parent(searchPanelFrame, {});
    // Never ordered front itself, so it can only become visible through its parent.
    QtPanel child({{400, 520}, {276, 44}}, {});
    parent.orderFront();
    parent.addChildWindow(&child);
    EXPECT_TRUE(child.isVisible());
    // The transient parent is what tells the window system to keep one window above another.
    EXPECT_EQ(child.windowHandle()->transientParent(), parent.windowHandle());
    parent.orderOut();
    EXPECT_FALSE(child.isVisible());
    // Taking the child out must also clear the link between the two native windows, not just the
    // parent's list.
    parent.removeChildWindow(&child);
    EXPECT_TRUE(parent.childWindows().empty());
    EXPECT_EQ(child.windowHandle()->transientParent(), nullptr);
}

TEST(QtPanel, RightAndControlClicksGoToTheContextHandlerFirst) {
    QtPanel panel(searchPanelFrame, {});
    auto* view = new QWidget;
    panel.setContentView(view);
    panel.orderFront();
    std::vector<QPoint> contextClicks;
    bool consume = true;
    // Returning true consumes the click; false lets it carry on to the view.
    panel.onContextClick = [&](QPoint point) {
        contextClicks.push_back(point);
        return consume;
    };
    int viewPresses = 0;
    // Returns false from the filter so that it counts presses without stopping them.
    struct Counter : QObject {
        int& count;
        explicit Counter(int& count) : count(count) {}
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::MouseButtonPress) ++count;
            return false;
        }
    } counter(viewPresses);
    view->installEventFilter(&counter);

    // Sent to the window and not to the view, so the panel gets the chance to take it first.
    QTest::mouseClick(panel.windowHandle(), Qt::RightButton, {}, QPoint(20, 30));
    // A left click with Qt's ControlModifier counts as a context click, just like the right
    // button.
    QTest::mouseClick(panel.windowHandle(), Qt::LeftButton, Qt::ControlModifier, QPoint(40, 50));
    EXPECT_EQ(contextClicks, (std::vector<QPoint>{{20, 30}, {40, 50}}));
    EXPECT_EQ(viewPresses, 0);  // consumed

    QTest::mouseClick(panel.windowHandle(), Qt::LeftButton, {}, QPoint(60, 70));
    EXPECT_EQ(contextClicks.size(), 2u);  // a plain click is the views'
    EXPECT_EQ(viewPresses, 1);
    consume = false;
    // Declined this time, so both sides count it: the handler goes from two to three and the view
    // from one to two.
    QTest::mouseClick(panel.windowHandle(), Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(contextClicks.size(), 3u);
    EXPECT_EQ(viewPresses, 2);  // not consumed: the views see it too
}

TEST(QtPanel, LosingTheKeyboardToAnotherWindowIsReported) {
    QtPanel panel(searchPanelFrame, {});
    QtPanel other({{0, 0}, {100, 100}}, {});
    int resigned = 0;
    panel.onResignKey = [&] { ++resigned; };
    panel.makeKeyAndOrderFront();
    // Activation arrives as an event, so isKeyWindow() can only be relied on after this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    EXPECT_TRUE(panel.isKeyWindow());
    // Showing the second panel as key takes the keyboard from the first, which must report it
    // exactly once.
    other.makeKeyAndOrderFront();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(panel.isKeyWindow());
    EXPECT_EQ(resigned, 1);
}

// On X a window is opaque unless a compositor blends it, so a clear panel stands on the screen beneath it;
// opaque panels, and the offscreen picture that blends windows itself, don't need that.
TEST(QtPanel, OnlyAClearPanelOnXStandsOnTheScreenBeneath) {
    // The platform name is passed in, so the X and Wayland answers can be checked on whatever
    // platform the tests run on. Both conditions are needed: a clear panel on "xcb" is the one
    // case that gives true.
    struct Case {
        bool clear;
        const char* platform;
        bool beneath;
    };
    const Case cases[] = {
        {true, "xcb", true},
        {false, "xcb", false},
        {true, "offscreen", false},
        {false, "offscreen", false},
        {true, "wayland", false},
    };
    for (const Case& c : cases) EXPECT_EQ(QtPanel::standsOnScreenBeneath(c.clear, c.platform), c.beneath) << c.platform << " " << c.clear;
}

}  // namespace
}  // namespace norvale
