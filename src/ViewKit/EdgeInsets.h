#pragma once

namespace norvale {

// Distances in points from each edge, as a scroller's insets are given.
struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
    bool operator==(const EdgeInsets&) const = default;
};

}  // namespace norvale
