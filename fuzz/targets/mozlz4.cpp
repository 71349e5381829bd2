// A Firefox session file: the mozLz4 container, then its session JSON, read both ways the program knows:
// decoded whole then parsed, and parsed as it is decoded, which must agree to the failure text. The block
// is also decoded as a file gives it, a part at a time, which must make the same bytes.

#include "Browsers/FirefoxSource.h"
#include "Foundation/Lz4BlockStream.h"
#include "FuzzSupport.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace {

// The bytes a stream makes when asked for up to 4,096 at a time.
std::vector<std::uint8_t> decoded(norvale::Lz4BlockStream& stream, std::size_t size) {
    std::vector<std::uint8_t> out(size + 1);
    std::size_t filled = 0;
    while (filled < out.size()) {
        const std::size_t got = stream.decode(out.data() + filled, std::min<std::size_t>(4096, out.size() - filled));
        if (got == 0) break;
        filled += got;
    }
    out.resize(filled);
    return out;
}

void partsDecodeAlike(std::span<const std::uint8_t> file) {
    if (file.size() <= 12) return;
    std::size_t size = 0;
    for (int byte = 0; byte < 4; ++byte) size |= static_cast<std::size_t>(file[8 + byte]) << (8 * byte);
    size = std::min<std::size_t>(size, std::size_t{1} << 16);
    const auto block = file.subspan(12);
    const std::size_t piece = file.size() % 61 + 1;
    norvale::Lz4BlockStream whole(block, size);
    std::size_t given = 0;
    norvale::Lz4BlockStream parts(
        block.size(), size,
        [&](std::uint8_t* out, std::size_t room) {
            const std::size_t count = std::min({room, block.size() - given, piece});
            std::memcpy(out, block.data() + given, count);
            given += count;
            return count;
        },
        piece);
    norvale::fuzz::require(decoded(whole, size) == decoded(parts, size), "a block given in parts makes the same bytes");
    norvale::fuzz::require(whole.ended() == parts.ended() && whole.produced() == parts.produced() && !parts.starved(),
                           "a block given in parts ends alike");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using norvale::FirefoxSource;
    partsDecodeAlike(std::span(data, size));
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
