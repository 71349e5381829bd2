#pragma once

// The simulated desktop's screens, pointer and display settings. Screens are in the program's
// bottom-left terms.

#include "Platform/Application.h"
#include "Platform/Screens.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

namespace norvale::sim {

struct DesktopScreens {
    std::vector<Screen> screens{Screen{Rect{{0, 0}, {1512, 982}}, Rect{{0, 0}, {1512, 949}}, 2}};
    std::size_t mainScreen = 0;
    Point pointer{756, 491};
    bool reduceMotion = false;
    Appearance systemAppearance = Appearance::aqua;

    // The main screen; the last one when the index has gone past the list.
    std::optional<Screen> main() const {
        if (screens.empty()) return std::nullopt;
        return screens[std::min(mainScreen, screens.size() - 1)];
    }
};

}  // namespace norvale::sim
