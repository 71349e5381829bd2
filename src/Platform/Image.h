#pragma once

// A picture handed across the platform layer: app and file icons, window captures. Pixels are 32-bit
// ARGB, row by row from the top, `width * height` of them. `name` says what it shows (an icon's app,
// "document"), which is what tests and staged runs look at.

#include <cstdint>
#include <string>
#include <vector>

namespace norvale {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;
    std::string name;

    bool isEmpty() const { return width <= 0 || height <= 0 || argb.empty(); }
    bool operator==(const Image&) const = default;
};

}  // namespace norvale
