#pragma once

// The window chain's indicator panel as the chain drives it: a borderless strip at the status-window
// level that never takes the focus, lets clicks through and is shown on every Space. The window toolkit
// implements it, with a view that follows the chain's stops, current stop and width. Frames are in the
// program's coordinates (points, origin bottom left, y up). Animations report their end on the main loop;
// a panel destroyed mid-animation reports nothing.

#include "Platform/Geometry.h"

#include <functional>

namespace norvale {

class ChainIndicatorPanel {
public:
    using Completion = std::function<void()>;

    virtual ~ChainIndicatorPanel() = default;

    virtual Rect frame() const = 0;
    // Moves the panel; `redraw` lays the content out and draws it at once.
    virtual void setFrame(const Rect& frame, bool redraw) = 0;
    virtual bool isVisible() const = 0;
    virtual double alpha() const = 0;
    virtual void setAlpha(double alpha) = 0;
    // Ordered in front without activating the program.
    virtual void orderFrontRegardless() = 0;
    virtual void orderOut() = 0;

    // The entrance: to `frame` and opaque over `seconds`, easing out.
    virtual void enter(const Rect& frame, double seconds) = 0;
    // To clear over `seconds` on the default curve, then `done`.
    virtual void fadeOut(double seconds, Completion done) = 0;
};

}  // namespace norvale
