#pragma once

#include "Platform/Geometry.h"

#include <cstdint>
#include <optional>
#include <string>

namespace norvale {

// One window the switcher or the chain wants a picture of. Browser windows often come without a window
// number, with only their process, their title (the active tab's) and perhaps their frame; the picture
// source finds the window they mean among the capturable ones.
struct PictureRequest {
    std::string key;  // the row's id; the picture comes back under it
    std::optional<std::uint32_t> windowID;
    std::optional<int> pid;
    std::optional<std::string> bundleID;
    // In the capturable windows' space: global, origin at the top left of the main display.
    std::optional<Rect> frame;
    std::string title;  // empty when unknown

    bool operator==(const PictureRequest&) const = default;
};

}  // namespace norvale
