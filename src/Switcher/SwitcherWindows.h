#pragma once

// The window switcher's windows as its controller drives them: the switcher panel with the grid, one
// nearly clear backdrop per screen that catches clicks outside the panel, and the zoom panel over the
// whole display for the large picture. The window toolkit implements them and tells the controller what
// the user does in them (WindowSwitcher's input calls). Frames are in the program's screen coordinates
// (points, origin bottom left); points inside the panel have their origin at its top left.

#include "Panel/PanelModel.h"
#include "Platform/Geometry.h"

#include <optional>
#include <vector>

namespace norvale {

class SwitcherWindows {
public:
    virtual ~SwitcherWindows() = default;

    // The switcher panel. Its frame is set only here, redrawn at once with its shadow renewed.
    virtual void setPanelFrame(const Rect& frame) = 0;
    // From clear to opaque over `seconds`, easing out; at once for 0.
    virtual void enterPanel(double seconds) = 0;
    virtual void makeKeyAndOrderFront() = 0;
    // The panel has the keyboard: key events reach the switcher's keys.
    virtual bool isKey() const = 0;
    virtual void orderOutPanel() = 0;
    // The backing scale of the screen the panel is on; none without one.
    virtual std::optional<double> panelScale() const = 0;
    // Pops a menu of these lines up in the panel at the point, no line under the pointer.
    virtual void popUpMenu(std::vector<PanelModel::Action> actions, Point at) = 0;

    // One backdrop per frame, ordered front without taking activation.
    virtual void showBackdrops(const std::vector<Rect>& screenFrames) = 0;
    virtual void hideBackdrops() = 0;

    // The zoom panel, one level above the switcher panel, covering the display.
    virtual void showZoom(const Rect& display) = 0;
    virtual void orderOutZoom() = 0;
};

}  // namespace norvale
