/*
 * Tests two helpers that give scroll areas an overlay scroll bar. One starts from a list's
 * content, finds the scroll area around it and sets insets on its bar; the other restyles the
 * scroll areas of its whole window, at once and again a moment later. Both put the overlay style
 * back when the preferred style changes, which the tests announce through the shared notification
 * center. Time comes from a test loop, so hiding and second passes happen only when a test
 * advances it.
 */
#include "Runtime/NotificationCenter.h"
#include "Runtime/TestLoop.h"
#include "Support/Render.h"
#include "ViewKit/OverlayScrollBar.h"
#include "ViewKit/OverlayScrollers.h"
#include "ViewKit/ThinScroller.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace norvale {
namespace {

// A scroll area 200 by 300 over content three times as tall.
struct List {
    QScrollArea area;
    // The scroll area takes ownership of it in setWidget.
    QWidget* content = new QWidget;

    List() {
        // The area is laid out and counts as visible, but no window appears on the screen.
        area.setAttribute(Qt::WA_DontShowOnScreen);
        content->setFixedSize(180, 900);
        area.setWidget(content);
        area.resize(200, 300);
        area.show();
    }
};

class ThinScrollerTest : public ::testing::Test {
protected:
    TestLoop loop;
};

TEST_F(ThinScrollerTest, TurnsTheListIntoAThinOverlayScrollerWithInsets) {
    List list;
    const EdgeInsets insets{10, 0, 20, 4};
    // The helper is a temporary and is gone after this line. What it set up has to last without
    // it.
    ThinScroller(insets).make(list.content);
    OverlayScrollBar* scroller = OverlayScrollBar::of(&list.area);
    ASSERT_NE(scroller, nullptr);
    EXPECT_EQ(list.area.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);  // the own bar gives way
    EXPECT_EQ(list.area.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_TRUE(scroller->autohides());
    EXPECT_EQ(scroller->insets(), insets);
    // The bar is 11 wide and keeps 4 from the right edge, so it starts at x = 185. Its height is
    // what the top and bottom insets leave of 300, which is 270.
    EXPECT_EQ(scroller->geometry(), QRect(200 - 4 - 11, 10, 11, 300 - 10 - 20));
}

TEST_F(ThinScrollerTest, AScrollShowsTheScrollerUntilItHidesItselfAgain) {
    List list;
    ThinScroller({}).make(list.content);
    OverlayScrollBar* scroller = OverlayScrollBar::of(&list.area);
    ASSERT_NE(scroller, nullptr);
    EXPECT_FALSE(scroller->isVisible());
    list.area.verticalScrollBar()->setValue(120);
    EXPECT_TRUE(scroller->isVisible());
    EXPECT_EQ(scroller->value(), 120);
    // Moves the test clock by exactly the time the bar stays after a scroll.
    loop.advance(OverlayScrollBar::lingerSeconds);
    EXPECT_FALSE(scroller->isVisible());
}

TEST_F(ThinScrollerTest, NewInsetsApplyAtOnce) {
    List list;
    ThinScroller first({0, 0, 0, 0});
    ThinScroller::Finder* finder = first.make(list.content);
    // A new helper with other insets works on the finder the first one made, so the bar is moved
    // and not built again.
    ThinScroller({5, 0, 5, 2}).update(*finder);
    EXPECT_EQ(OverlayScrollBar::of(&list.area)->geometry(), QRect(200 - 2 - 11, 5, 11, 290));
}

TEST_F(ThinScrollerTest, OutsideAScrollAreaItChangesNothing) {
    QWidget plain;
    QWidget inner(&plain);
    ThinScroller({1, 1, 1, 1}).make(&inner);
    EXPECT_TRUE(plain.findChildren<OverlayScrollBar*>().isEmpty());
}

TEST_F(ThinScrollerTest, ChoosingAlwaysShownScrollBarsReturnsTheListToOverlayAtOnce) {
    List list;
    ThinScroller({0, 0, 0, 4}).make(list.content);
    // Puts the list into the state that a switch to always shown scroll bars leaves behind, before
    // the change is announced.
    OverlayScrollBar::setStyle(&list.area, ScrollerStyle::legacy);
    ASSERT_EQ(OverlayScrollBar::style(&list.area), ScrollerStyle::legacy);
    NotificationCenter::shared().post(OverlayScrollBar::preferredStyleDidChange);
    loop.runUntilIdle();
    EXPECT_EQ(OverlayScrollBar::style(&list.area), ScrollerStyle::overlay);
    // The insets given at the start have to survive the return to the overlay style.
    EXPECT_EQ(OverlayScrollBar::of(&list.area)->insets().right, 4);
}

TEST_F(ThinScrollerTest, TheKnobFlipsWithTheAppearanceWithoutARebuild) {
    List list;
    ThinScroller({}).make(list.content);
    OverlayScrollBar* scroller = OverlayScrollBar::of(&list.area);
    // Keeps the bar from hiding, so that there is a knob to look at without a scroll.
    scroller->setAutohides(false);
    const QPoint middle = scroller->knobRect().center().toPoint();
    EXPECT_TRUE(testing::near(testing::render(*scroller, false).pixelColor(middle), QColor(0, 0, 0, 128)));
    EXPECT_TRUE(testing::near(testing::render(*scroller, true).pixelColor(middle), QColor(255, 255, 255, 128)));
    // The same object as before the two renderings, so the colour is chosen while drawing.
    EXPECT_EQ(OverlayScrollBar::of(&list.area), scroller);
}

class OverlayScrollersTest : public ::testing::Test {
protected:
    // Declared before the window, and so still there when the window deletes views that may have a
    // pass waiting.
    TestLoop loop;
    QWidget window;
    QVBoxLayout* column = new QVBoxLayout(&window);

    QScrollArea* addScrollArea() {
        auto* area = new QScrollArea;
        // The layout hands the area to the window, which is how a helper placed in the same window
        // can find it.
        column->addWidget(area);
        return area;
    }
};

TEST_F(OverlayScrollersTest, EveryScrollAreaOfTheWindowGetsOverlayScrollBars) {
    QScrollArea* first = addScrollArea();
    auto* nested = new QWidget;
    // Sits one level deeper than the helper's own siblings, so the search has to go through the
    // whole window.
    auto* inner = new QScrollArea(nested);
    column->addWidget(nested);
    auto* overlay = new OverlayScrollers;
    column->addWidget(overlay);
    overlay->refresh();
    EXPECT_EQ(OverlayScrollBar::style(first), ScrollerStyle::overlay);
    EXPECT_EQ(OverlayScrollBar::style(inner), ScrollerStyle::overlay);
}

TEST_F(OverlayScrollersTest, AScrollAreaBuiltAMomentLaterIsCaughtByTheSecondPass) {
    auto* overlay = new OverlayScrollers;
    column->addWidget(overlay);
    overlay->refresh();
    QScrollArea* late = addScrollArea();
    // The second pass comes 0.3 seconds after the refresh. At 0.29 the late area still has its old
    // style, and the last 0.01 brings the pass.
    loop.advance(0.29);
    EXPECT_EQ(OverlayScrollBar::style(late), ScrollerStyle::legacy);
    loop.advance(0.01);
    EXPECT_EQ(OverlayScrollBar::style(late), ScrollerStyle::overlay);
}

TEST_F(OverlayScrollersTest, LeavesAnOverlayScrollerAsItWas) {
    QScrollArea* area = addScrollArea();
    OverlayScrollBar::setStyle(area, ScrollerStyle::overlay);
    OverlayScrollBar* scroller = OverlayScrollBar::of(area);
    // Both settings differ from what a fresh bar would have to show, so replacing or resetting the
    // bar would be noticed.
    scroller->setAutohides(false);
    scroller->setInsets({3, 0, 3, 3});
    auto* overlay = new OverlayScrollers;
    column->addWidget(overlay);
    overlay->refresh();
    EXPECT_EQ(OverlayScrollBar::of(area), scroller);
    EXPECT_FALSE(scroller->autohides());
    EXPECT_EQ(scroller->insets(), (EdgeInsets{3, 0, 3, 3}));
}

TEST_F(OverlayScrollersTest, OutsideAWindowNothingHappensAndAGoneViewSkipsItsSecondPass) {
    QScrollArea* area = addScrollArea();
    {
        OverlayScrollers alone;
        // It has no parent and so no window to search.
        alone.refresh();
        auto* overlay = new OverlayScrollers;
        column->addWidget(overlay);
        overlay->refresh();
        // Undoes the first pass, so that a second pass by the deleted view would show as a change
        // back to overlay.
        OverlayScrollBar::setStyle(area, ScrollerStyle::legacy);
        delete overlay;
    }
    loop.advance(0.3);
    EXPECT_EQ(OverlayScrollBar::style(area), ScrollerStyle::legacy);
}

TEST_F(OverlayScrollersTest, AChangeOfThePreferredStyleRestylesTheWindow) {
    QScrollArea* area = addScrollArea();
    auto* overlay = new OverlayScrollers;
    column->addWidget(overlay);
    overlay->refresh();
    OverlayScrollBar::setStyle(area, ScrollerStyle::legacy);
    NotificationCenter::shared().post(OverlayScrollBar::preferredStyleDidChange);
    // Checked without running the loop, so the window has to be restyled while the notification is
    // being posted.
    EXPECT_EQ(OverlayScrollBar::style(area), ScrollerStyle::overlay);
}

}  // namespace
}  // namespace norvale
