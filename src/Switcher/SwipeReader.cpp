// A swipe lands when a free finger count touches; its landing point stays fixed while the reader waits to
// see which way it goes. Sideways wins when x travel reaches 0.05 and is at least the y travel; vertical
// needs 0.08 and more y than x travel, because an ordinary sideways swipe drifts up or down a little.
//
// Once sideways, every 0.07 of x travel from the anchor is one step, and the anchor moves on by exactly
// 0.07 per step, so slow and fast swipes cover the same cards for the same distance:
//
//   landed at 0.50, sideways at 0.56 (anchor 0.56)   frame at 0.72: two steps, anchor 0.70
//
// A finger that joins or lifts mid-swipe moves the mean of the contacts without the hand moving, so the
// anchor moves to the new mean on the first frame after the count changed either way. Lifting below the
// gesture's count ends it: after at least one step, with a choice of the selected window.

#include "Switcher/SwipeReader.h"

#include <cmath>

namespace norvale {

bool SwipeReader::isFree(int fingers) const {
    return (sideways && fingers == *sideways) || (vertical && fingers == *vertical);
}

void SwipeReader::land(int fingers, float x, float y) {
    phase = Phase::landed;
    count = fingers;
    originX = x;
    originY = y;
}

std::vector<SwipeEvent> SwipeReader::frame(int fingers, float x, float y) {
    switch (phase) {
    case Phase::idle:
        if (isFree(fingers)) land(fingers, x, y);
        return {};
    case Phase::landed: return whenLanded(fingers, x, y);
    case Phase::sideways: return whenSideways(fingers, x);
    case Phase::done:
        if (fingers <= 2) phase = Phase::idle;
        return {};
    }
    return {};
}

std::vector<SwipeEvent> SwipeReader::whenLanded(int fingers, float x, float y) {
    if (fingers < count) {
        phase = Phase::idle;
        return {};
    }
    if (fingers > count) {
        if (isFree(fingers)) land(fingers, x, y);
        else phase = Phase::done;
        return {};
    }
    float dx = std::fabs(x - originX);
    float dy = std::fabs(y - originY);
    if (dx >= kSidewaysStart && dx >= dy) {
        if (sideways && *sideways == fingers) {
            phase = Phase::sideways;
            anchor = x;
            moved = false;
            lastFingers = fingers;
            return {SwipeEvent::open()};
        }
        phase = Phase::done;
        return {};
    }
    if (dy >= kVerticalStart && dy > dx) {
        phase = Phase::done;
        if (vertical && *vertical == fingers) return {y - originY > 0 ? SwipeEvent::open() : SwipeEvent::close()};
        return {};
    }
    return {};
}

std::vector<SwipeEvent> SwipeReader::whenSideways(int fingers, float x) {
    if (fingers < count) {
        phase = Phase::idle;
        if (moved) return {SwipeEvent::choose()};
        return {};
    }
    bool countChanged = fingers != lastFingers;
    lastFingers = fingers;
    if (fingers > count || countChanged) {
        anchor = x;
        return {};
    }
    std::vector<SwipeEvent> events;
    float from = anchor;
    while (x - from >= kStep) {
        events.push_back(SwipeEvent::step(1));
        from += kStep;
    }
    while (from - x >= kStep) {
        events.push_back(SwipeEvent::step(-1));
        from -= kStep;
    }
    anchor = from;
    if (!events.empty()) moved = true;
    return events;
}

}  // namespace norvale
