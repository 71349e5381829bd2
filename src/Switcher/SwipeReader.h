#pragma once

// Reads trackpad contact frames as window-switcher gestures. Fed one call per frame with the number of
// touching fingers and their mean position; knows nothing of the trackpad or of the switcher.

#include "Switcher/SwipeEvent.h"

#include <optional>
#include <vector>

namespace norvale {

struct SwipeReader {
    enum class Phase {
        idle,      // no gesture
        landed,    // a free finger count is down; the direction is not known yet
        sideways,  // a sideways swipe is under way and the switcher was told to open
        done,      // the gesture is used up or refused; nothing more until the fingers lift
    };

    // Least x travel from the landing point that makes a gesture sideways, least y travel that makes it
    // vertical, and x travel per step once sideways; in the trackpad's normalised units.
    static constexpr float kSidewaysStart = 0.05f;
    static constexpr float kVerticalStart = 0.08f;
    static constexpr float kStep = 0.07f;

    // The finger counts whose sideways and vertical swipes are read; absent: that direction is ignored.
    std::optional<int> sideways;
    std::optional<int> vertical;

    Phase phase = Phase::idle;
    int count = 0;  // the gesture's finger count (landed and sideways)
    float originX = 0;
    float originY = 0;
    float anchor = 0;    // where the next step is measured from (sideways)
    bool moved = false;  // a step was given in this sideways gesture
    int lastFingers = 0;  // the finger count of the previous sideways frame

    // The events of one frame, in order; usually none. `fingers` is 0 once fewer than three touch.
    std::vector<SwipeEvent> frame(int fingers, float x, float y);

private:
    bool isFree(int fingers) const;
    void land(int fingers, float x, float y);
    std::vector<SwipeEvent> whenLanded(int fingers, float x, float y);
    std::vector<SwipeEvent> whenSideways(int fingers, float x);
};

}  // namespace norvale
