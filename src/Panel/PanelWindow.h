#pragma once

// The search panel's floating window as the panel controller drives it: a borderless panel above other
// windows that takes the keyboard without activating the program, never main. The window toolkit
// implements it; frames are in the program's coordinates (points, origin bottom-left, y up). Animations
// report their end on the main loop, and a window destroyed mid-animation reports nothing.

#include "Platform/Geometry.h"

#include <functional>

namespace norvale {

class PanelWindow {
public:
    using Completion = std::function<void()>;

    virtual ~PanelWindow() = default;

    virtual Rect frame() const = 0;
    // Lays the content out for the new frame at once.
    virtual void setFrame(const Rect& frame) = 0;
    virtual bool isVisible() const = 0;
    virtual double alpha() const = 0;
    virtual void setAlpha(double alpha) = 0;
    virtual void makeKeyAndOrderFront() = 0;
    virtual void orderOut() = 0;

    // The entrance: from clear to opaque over `seconds`, easing out.
    virtual void enter(double seconds) = 0;
    // To clear over `seconds`, easing in.
    virtual void fadeOut(double seconds, Completion done) = 0;
    // To the frame over `seconds`, easing out.
    virtual void animateFrame(const Rect& frame, double seconds, Completion done) = 0;

    // Another window took the keyboard.
    std::function<void()> onResignKey;
};

}  // namespace norvale
