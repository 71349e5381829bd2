#pragma once

namespace norvale {

// What a trackpad swipe asks of the window switcher.
struct SwipeEvent {
    enum class Kind {
        step,    // move the selection by `amount`: +1 towards larger x, -1 towards smaller x
        open,    // show the switcher
        close,   // hide the switcher
        choose,  // switch to the selected card's window
    };

    Kind kind = Kind::open;
    int amount = 0;  // for `step` only

    static SwipeEvent step(int amount) { return {Kind::step, amount}; }
    static SwipeEvent open() { return {Kind::open}; }
    static SwipeEvent close() { return {Kind::close}; }
    static SwipeEvent choose() { return {Kind::choose}; }

    bool operator==(const SwipeEvent&) const = default;
};

}  // namespace norvale
