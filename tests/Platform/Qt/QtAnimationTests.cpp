/*
 * Checks the animations made by QtAnimation: their curves, where they end and when their
 * completion runs. The tests seek an animation with setCurrentTime() instead of waiting, then
 * drain the loop before looking at the completion. Under reduce motion there is no animation to
 * seek: the end value is set during the call and a null pointer comes back.
 */
#include "Platform/Qt/QtAnimation.h"
#include "Platform/Qt/QtCoordinates.h"
#include "Runtime/TestLoop.h"
#include "ViewKit/Support/SimulatedMac.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace norvale {
namespace {

class QtAnimationTest : public ::testing::Test {
protected:
    // The window is declared last, so it is destroyed while the loop and the simulated Mac still
    // exist.
    TestLoop loop;
    testing::SimulatedMac mac;
    QWidget window;
};

TEST_F(QtAnimationTest, CurvesAreTheSystemsCubicBeziers) {
    struct Case {
        TimingCurve curve;
        double at;
        double expected;
    };
    // Values of the cubic Béziers at a few points of time, worked out from their control points.
    const Case cases[] = {
        {TimingCurve::linear, 0.5, 0.5},
        {TimingCurve::easeOut, 0.5, 0.6836},
        {TimingCurve::easeIn, 0.5, 0.3164},
        {TimingCurve::easeInEaseOut, 0.5, 0.5},
        {TimingCurve::easeOut, 1, 1},
        {TimingCurve::easeIn, 0, 0},
    };
    for (const Case& c : cases) EXPECT_NEAR(QtAnimation::easing(c.curve).valueForProgress(c.at), c.expected, 0.002);
}

TEST_F(QtAnimationTest, AFadeRunsForItsDurationAndThenCompletes) {
    window.setWindowOpacity(0);
    bool completed = false;
    auto fade = QtAnimation::alpha(&window, 1, 0.15, TimingCurve::easeOut, [&] { completed = true; });
    ASSERT_NE(fade, nullptr);
    // Durations are given in seconds and Qt counts milliseconds, so 0.15 becomes 150.
    EXPECT_EQ(fade->duration(), 150);
    fade->setCurrentTime(75);
    // The fade runs from 0 to 1, so halfway through the opacity equals the curve's own value at
    // 0.5.
    EXPECT_NEAR(window.windowOpacity(), 0.6836, 0.01);
    fade->setCurrentTime(150);
    loop.runUntilIdle();
    EXPECT_DOUBLE_EQ(window.windowOpacity(), 1);
    EXPECT_TRUE(completed);
}

TEST_F(QtAnimationTest, UnderReduceMotionTheEndValueIsSetAtOnceAndTheCompletionStillRuns) {
    mac.desktop().setReduceMotion(true);
    window.setWindowOpacity(1);
    bool completed = false;
    EXPECT_EQ(QtAnimation::alpha(&window, 0, 0.12, TimingCurve::easeIn, [&] { completed = true; }), nullptr);
    EXPECT_DOUBLE_EQ(window.windowOpacity(), 0);
    // The completion is checked only after the loop has run, so nothing here relies on it being
    // called before alpha() returns.
    loop.runUntilIdle();
    EXPECT_TRUE(completed);

    const Rect target{{100, 200}, {300, 120}};
    EXPECT_EQ(QtAnimation::frame(&window, target, 0.12, TimingCurve::easeOut), nullptr);
    // The target is measured from the bottom of the primary screen, so it is converted before it
    // is compared with Qt's geometry.
    EXPECT_EQ(QRectF(window.geometry()), QtCoordinates::toQt(target, QtCoordinates::primaryHeight()));
}

TEST_F(QtAnimationTest, AFrameAnimationEndsOnTheConvertedFrame) {
    window.setGeometry(0, 0, 100, 100);
    const Rect target{{50, 60}, {400, 164}};
    auto resize = QtAnimation::frame(&window, target, 0.12, TimingCurve::easeOut);
    ASSERT_NE(resize, nullptr);
    // 120 ms is the whole duration, so this jumps to the end.
    resize->setCurrentTime(120);
    EXPECT_EQ(QRectF(window.geometry()), QtCoordinates::toQt(target, QtCoordinates::primaryHeight()));
}

}  // namespace
}  // namespace norvale
