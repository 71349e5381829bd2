// A Firefox session file: the mozLz4 container, then its session JSON, read both ways the program knows:
// decoded whole then parsed, and parsed as it is decoded, which must agree to the failure text.

#include "Browsers/FirefoxSource.h"
#include "FuzzSupport.h"

#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using norvale::FirefoxSource;
    const auto together = FirefoxSource::readSessionFile(std::span(data, size));
    auto json = FirefoxSource::decodeMozLz4(std::span(data, size));
    if (!json) {
        norvale::fuzz::require(!together && together.error() == json.error(), "a file that doesn't decode fails alike");
        return 0;
    }
    const auto parsed = FirefoxSource::parseSession(*json);
    norvale::fuzz::require(parsed.has_value() == together.has_value(), "a decoded file reads alike");
    norvale::fuzz::require(parsed ? *parsed == *together : parsed.error() == together.error(), "a decoded file reads the same");
    return 0;
}
