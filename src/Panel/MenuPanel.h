#pragma once

// The actions menu's child panel as the panel controller drives it: a small borderless panel that rides
// above the search panel, never takes the keyboard (its keys reach the model through the search panel's
// key monitor), and draws the lines of the row it was opened for. The window toolkit implements it;
// frames are in the program's coordinates (points, origin bottom-left, y up).

#include "Panel/TextWidths.h"
#include "Platform/Geometry.h"

namespace norvale {

class MenuPanel {
public:
    virtual ~MenuPanel() = default;

    virtual Rect frame() const = 0;
    // Lays the content out for the new frame and draws it again at once.
    virtual void setFrame(const Rect& frame) = 0;
    virtual bool isVisible() const = 0;
    virtual double alpha() const = 0;
    virtual void setAlpha(double alpha) = 0;
    virtual void orderOut() = 0;
    // To opaque over `seconds`.
    virtual void fadeIn(double seconds) = 0;

    // How wide the menu's texts are drawn, which its width is worked out from.
    virtual const TextWidths& textWidths() const = 0;
};

}  // namespace norvale
