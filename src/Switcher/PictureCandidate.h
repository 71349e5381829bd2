#pragma once

#include "Platform/Geometry.h"

#include <cstdint>
#include <optional>
#include <string>

namespace norvale {

// One window that can be captured, as the screen-capture listing gives it.
struct PictureCandidate {
    std::uint32_t windowID = 0;
    std::optional<int> pid;
    std::optional<std::string> bundleID;
    Rect frame;  // global, origin at the top left of the main display
    std::string title;  // empty when the window has none

    bool operator==(const PictureCandidate&) const = default;
};

}  // namespace norvale
