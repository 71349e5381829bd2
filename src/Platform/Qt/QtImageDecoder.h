#pragma once

// Decodes the bytes of a site icon (PNG, ICO, GIF, JPEG, BMP, as Qt's image readers know them) into an
// `Image`. The bytes come from a web site or another program's database, so they are read as hostile:
// the input, the picture's declared size and the memory the reader may take are all bounded before any
// pixel is decoded.

#include "Platform/Image.h"

#include <cstdint>
#include <optional>
#include <span>

namespace norvale {

class QtImageDecoder {
public:
    // An icon is a few kilobytes; anything past this is not one.
    static constexpr std::size_t kMaxBytes = 1 << 20;
    // Site icons are drawn at 26 points; the largest a browser stores is 256 pixels a side.
    static constexpr int kMaxSide = 512;

    // None for bytes that are no picture, are too many, or declare a picture larger than `kMaxSide`.
    static std::optional<Image> decode(std::span<const std::uint8_t> bytes);
};

}  // namespace norvale
