// The session JSON inside a Firefox session file.

#include "Browsers/FirefoxSource.h"

#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)norvale::FirefoxSource::parseSession(std::span(data, size));
    return 0;
}
