// A Firefox session file: the mozLz4 container, and the session JSON when it opens.

#include "Browsers/FirefoxSource.h"

#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto json = norvale::FirefoxSource::decodeMozLz4(std::span(data, size));
    if (json) (void)norvale::FirefoxSource::parseSession(*json);
    return 0;
}
