/*
 * Checks how wheel and trackpad events become either steps between cards or a new scroll offset.
 * apply keeps nothing itself: it gets the travel left over from earlier events and returns the new
 * remainder in its outcome, which the caller has to pass in again. A grid that overflows scrolls
 * on vertical movement, while sideways movement steps in either kind of grid.
 */
#include "Switcher/SwitcherScroll.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace norvale {
namespace {

using Wheel = SwitcherScroll::Wheel;
using Grid = SwitcherScroll::Grid;
using Outcome = SwitcherScroll::Outcome;

constexpr Grid fits{.overflows = false};
constexpr Grid tall{.overflows = true, .offset = 100, .largestOffset = 434};

// Precise deltas are in points and add up until they make a step; began marks the event that drops
// the travel kept before it.
Wheel trackpad(double dx, double dy, bool began = false) { return {.dx = dx, .dy = dy, .precise = true, .began = began}; }
// A notch is not precise, so in a grid that fits it makes one step whatever its size, as 0.1 does
// below.
Wheel notch(double dx, double dy) { return {.dx = dx, .dy = dy}; }

TEST(SwitcherScroll, TheScrollTable) {
    struct Case {
        const char* what;
        Wheel wheel;
        Grid grid;
        Point scrolled;
        Outcome outcome;
    };
    // Steps go against the sign of the delta. The axis with the larger travel wins, and a step
    // clears the other one: (130, 3) gives two steps back, keeps 10 sideways and forgets the 3.
    const Case cases[] = {
        {"60 points up the trackpad: one card forward", trackpad(0, -60), fits, {}, {.dy = 1}},
        {"59 points: no step yet, kept", trackpad(0, -59), fits, {}, {.scrolled = {0, -59}}},
        {"then 2 more: one step, 1 kept", trackpad(0, -2), fits, {0, -59}, {.scrolled = {0, -1}, .dy = 1}},
        {"a new gesture starts from 0", trackpad(0, -2, true), fits, {0, -59}, {.scrolled = {0, -2}}},
        {"130 sideways: two cards back, 10 kept", trackpad(130, 3), fits, {}, {.scrolled = {10, 0}, .dx = -2}},
        {"each axis keeps its own travel", trackpad(-30, 0), fits, {0, -40}, {.scrolled = {-30, -40}}},
        {"a tie counts as sideways", trackpad(-60, 60), fits, {}, {.dx = 1}},
        {"no travel does nothing", trackpad(0, 0), fits, {5, 5}, {.scrolled = {5, 5}}},
        {"a wheel notch down: one row forward", notch(0, -1), fits, {}, {.dy = 1}},
        {"a wheel notch up: one row back", notch(0, 0.1), fits, {}, {.dy = -1}},
        {"a sideways notch", notch(-3, 0), fits, {}, {.dx = 1}},
        {"a notch in a tall grid scrolls 75 points", notch(0, -1), tall, {}, {.offset = 175}},
        {"a notch up in a tall grid", notch(0, 1), tall, {}, {.offset = 25}},
        {"the trackpad scrolls a tall grid by its points", trackpad(0, -30), tall, {}, {.offset = 130}},
        {"no further than the top", notch(0, 3), tall, {}, {.offset = 0}},
        {"no further than the bottom", trackpad(0, -900), tall, {}, {.offset = 434}},
        {"sideways in a tall grid still steps", trackpad(-61, 20), tall, {}, {.scrolled = {-1, 0}, .dx = 1}},
        {"momentum in a grid that fits is ignored", {.dy = -200, .precise = true, .momentum = true}, fits, {0, -10},
         {.scrolled = {0, -10}}},
        {"momentum in a tall grid scrolls it", {.dy = -20, .precise = true, .momentum = true}, tall, {}, {.offset = 120}},
        {"an unreadable delta does nothing", trackpad(std::numeric_limits<double>::quiet_NaN(), 0), fits, {}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(SwitcherScroll::apply(c.wheel, c.grid, c.scrolled), c.outcome) << c.what;
}

TEST(SwitcherScroll, OneGestureOfSmallDeltasStepsOncePerSixtyPoints) {
    Point scrolled;
    std::vector<int> steps;
    for (int event = 0; event < 25; ++event) {
        Outcome outcome = SwitcherScroll::apply(trackpad(0, -7, event == 0), fits, scrolled);
        // Without handing the remainder back no step would ever come, as 7 points are far below
        // 60. The ninth event reaches 63 and keeps 3, the eighteenth reaches 66 and keeps 6, and
        // the last seven add 49 to make 55.
        scrolled = outcome.scrolled;
        if (outcome.dy) steps.push_back(event);
    }
    // 175 points: two steps, at 63 and 126 points.
    EXPECT_EQ(steps, (std::vector<int>{8, 17}));
    EXPECT_EQ(scrolled, (Point{0, -55}));
}

TEST(SwitcherScroll, AHugeDeltaMakesABoundedNumberOfSteps) {
    // 1e300 / 60 is far beyond an int, so the count has to be limited before it is converted, and
    // its direction must survive.
    Outcome outcome = SwitcherScroll::apply(trackpad(-1e300, 0), fits, {});
    EXPECT_GT(outcome.dx, 0);
    EXPECT_LE(outcome.dx, 10000);
}

}  // namespace
}  // namespace norvale
