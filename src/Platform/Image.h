#pragma once

// A picture handed across the platform layer: app and file icons, window captures. Pixels are 32-bit
// ARGB, row by row from the top, `width * height` of them, packed. `name` says what it shows (an icon's app,
// "document"), which is what tests and staged runs look at.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace norvale {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;
    std::string name;
    // The bytes the system keeps for each row of the picture, padding included (captures pad their rows
    // for alignment); 0 when the rows are packed, four bytes a pixel.
    int rowBytes = 0;

    bool isEmpty() const { return width <= 0 || height <= 0 || argb.empty(); }
    std::size_t bytesPerRow() const {
        if (rowBytes > 0) return static_cast<std::size_t>(rowBytes);
        return width > 0 ? static_cast<std::size_t>(width) * 4 : 0;
    }
    bool operator==(const Image&) const = default;
};

}  // namespace norvale
