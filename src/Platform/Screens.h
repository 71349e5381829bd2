#pragma once

// Screens and the pointer, in the program's coordinates: points, origin at the bottom-left of the
// primary screen, y up.

#include "Platform/Geometry.h"

#include <optional>
#include <vector>

namespace norvale {

struct Screen {
    Rect frame;
    Rect visibleFrame;  // without the menu bar and the Dock
    double backingScaleFactor = 1;

    bool operator==(const Screen&) const = default;
};

class Screens {
public:
    virtual ~Screens() = default;

    // In the system's order; the first is the primary screen, the one with the menu bar.
    virtual std::vector<Screen> screens() const = 0;
    // The screen with the key window, nullopt when there is no screen.
    virtual std::optional<Screen> mainScreen() const = 0;
    virtual Point pointerLocation() const = 0;
    // The accessibility setting, read fresh each time.
    virtual bool reduceMotion() const = 0;
};

}  // namespace norvale
