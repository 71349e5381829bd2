#pragma once

// The search panel's floating window as the panel controller drives it: a borderless panel above other
// windows that takes the keyboard without activating the program, never main. The window toolkit
// implements it; frames are in the program's coordinates (points, origin bottom-left, y up). Animations
// report their end on the main loop, and a window destroyed mid-animation reports nothing.

#include "Panel/PanelModel.h"
#include "Platform/Geometry.h"

#include <functional>
#include <optional>
#include <vector>

namespace norvale {

class MenuPanel;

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
    // It has the keyboard: the keys typed now are meant for it.
    virtual bool isKeyWindow() const = 0;

    // Keeps the child panel above this one and orders it front; it goes out with this panel.
    virtual void addChildWindow(MenuPanel& child) = 0;
    virtual void removeChildWindow(MenuPanel& child) = 0;

    // Locations in the window are the window's own points, origin bottom-left, y up, as an event's.
    // Where a location falls in the panel's list: points down from the top of the list's content, none
    // unless it is over the visible part of the list.
    virtual std::optional<double> listY(Point location) const = 0;
    // The lines as a context menu at the location; returns once the menu closed, after the chosen line ran.
    virtual void popUpMenu(const std::vector<PanelModel::Action>& lines, Point location) = 0;

    // The entrance: from clear to opaque over `seconds`, easing out, and from `fromScale` of its size to
    // its own about its centre.
    virtual void enter(double seconds, double fromScale) = 0;
    // To clear over `seconds`, easing in.
    virtual void fadeOut(double seconds, Completion done) = 0;
    // To the frame over `seconds`, easing out.
    virtual void animateFrame(const Rect& frame, double seconds, Completion done) = 0;

    // Another window or app took the keyboard. Its own context menu holding the keyboard while it is
    // open is not that: the panel still counts as the key window then, as on the Mac, where a menu never
    // takes key status.
    std::function<void()> onResignKey;
    // A right click, or a click with Control held, at a location; true when it was taken, which keeps it
    // from the views.
    std::function<bool(Point)> onContextClick;
};

}  // namespace norvale
