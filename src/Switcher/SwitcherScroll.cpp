#include "Switcher/SwitcherScroll.h"

#include <algorithm>
#include <cmath>

namespace norvale {

namespace {

// Far more than any gesture gives; it keeps a corrupt delta from overflowing the count.
constexpr double kMostSteps = 10000;

}  // namespace

SwitcherScroll::Outcome SwitcherScroll::apply(Wheel wheel, Grid grid, Point scrolled) {
    Outcome outcome{.scrolled = scrolled};
    // The glide after a flick would step through cards long after the user stopped; it only scrolls.
    if (wheel.momentum && !grid.overflows) return outcome;
    if (wheel.began) outcome.scrolled = {};
    if (!std::isfinite(wheel.dx) || !std::isfinite(wheel.dy)) return outcome;

    if (std::abs(wheel.dy) > std::abs(wheel.dx) && grid.overflows) {
        double by = wheel.precise ? wheel.dy : kWheelLine * wheel.dy;
        outcome.offset = std::clamp(grid.offset - by, 0.0, std::max(grid.largestOffset, 0.0));
        return outcome;
    }

    bool horizontal = std::abs(wheel.dx) >= std::abs(wheel.dy);
    double travel = horizontal ? wheel.dx : wheel.dy;
    if (travel == 0) return outcome;
    int steps;
    if (wheel.precise) {
        double& unspent = horizontal ? outcome.scrolled.x : outcome.scrolled.y;
        double total = unspent + travel;
        steps = static_cast<int>(std::clamp(-std::trunc(total / kStep), -kMostSteps, kMostSteps));
        unspent = std::fmod(total, kStep);
    } else {
        steps = travel < 0 ? 1 : -1;
    }
    (horizontal ? outcome.dx : outcome.dy) = steps;
    return outcome;
}

}  // namespace norvale
