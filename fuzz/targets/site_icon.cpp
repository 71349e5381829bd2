// A site icon's bytes, from a web site or another program's database.

#include "FuzzSupport.h"
#include "Platform/Qt/QtImageDecoder.h"

#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto image = norvale::QtImageDecoder::decode(std::span(data, size));
    if (!image) return 0;
    norvale::fuzz::require(image->width > 0 && image->height > 0 && image->width <= norvale::QtImageDecoder::kMaxSide &&
                               image->height <= norvale::QtImageDecoder::kMaxSide,
                           "a decoded icon stays within its bounds");
    // The sides are multiplied before the cast, so this relies on the check above having found
    // both positive and within kMaxSide. An icon 16 wide and 8 high must hold exactly 128 pixels.
    norvale::fuzz::require(image->argb.size() == static_cast<std::size_t>(image->width * image->height),
                           "a decoded icon has a pixel for every place");
    return 0;
}
