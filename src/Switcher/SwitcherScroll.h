#pragma once

// What a scroll does while the window switcher is open: a grid taller than the panel scrolls with a
// vertical scroll; anything else steps the selection, one card per 60 points of trackpad travel or one
// per wheel notch. Like a list under the fingers, scrolling content up (a negative delta) moves
// forward. The trackpad's travel that has not yet made a whole step is kept per axis, so slow scrolling
// still moves, and is dropped when a new gesture begins.

#include "Platform/Geometry.h"

#include <optional>

namespace norvale {

class SwitcherScroll {
public:
    SwitcherScroll() = delete;

    static constexpr double kStep = 60;
    // Points of grid scrolled per wheel notch.
    static constexpr double kWheelLine = 75;

    struct Wheel {
        double dx = 0;
        double dy = 0;
        bool precise = false;   // a trackpad's or smooth mouse's deltas in points, not wheel notches
        bool began = false;     // the first event of a gesture
        bool momentum = false;  // the glide after the fingers lifted
    };

    struct Grid {
        bool overflows = false;
        double offset = 0;
        double largestOffset = 0;
    };

    struct Outcome {
        // The grid's new offset, when the scroll scrolls the grid.
        std::optional<double> offset;
        // Travel not yet spent, per axis, to keep for the next event.
        Point scrolled;
        // Steps of the selection on each axis (at most one of them is not 0). Taken one card at a time,
        // without wrapping: a single step down from the last full row may still reach a short last row.
        int dx = 0;
        int dy = 0;
        bool operator==(const Outcome&) const = default;
    };

    static Outcome apply(Wheel wheel, Grid grid, Point scrolled);
};

}  // namespace norvale
