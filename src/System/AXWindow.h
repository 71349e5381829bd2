#pragma once

#include "Platform/Accessibility.h"
#include "Platform/Geometry.h"

#include <string>

namespace norvale {

// One window as the accessibility tree shows it. The element handle stays usable for raising or closing
// the window for as long as the window lives, so sources keep these records between a listing and a
// later command.
struct AXWindow {
    AXElement element;
    // "" when the window has no title, it isn't text, or it couldn't be read in time.
    std::string title;
    // In the tree's coordinates (points, origin at the top-left of the primary screen, y down); each part
    // is 0 when its attribute couldn't be read.
    Rect frame;

    bool operator==(const AXWindow&) const = default;
};

}  // namespace norvale
