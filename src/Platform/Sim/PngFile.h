#pragma once

// A picture as a PNG file's bytes, as browsers keep site icons in their favicon databases. The pixels go
// in uncompressed (stored deflate blocks): icons are small, and any PNG reader takes them.

#include "Platform/Image.h"

#include <cstdint>
#include <vector>

namespace norvale::sim {

class PngFile {
public:
    static std::vector<std::uint8_t> encode(const Image& image);
};

}  // namespace norvale::sim
