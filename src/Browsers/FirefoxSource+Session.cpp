#include "Browsers/FirefoxSource.h"

#include "Browsers/FirefoxSessionReader.h"

#include "Foundation/Files.h"

#include <fmt/format.h>
#include <lz4.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace norvale {

namespace {

constexpr std::uint8_t kMagic[8] = {'m', 'o', 'z', 'L', 'z', '4', '0', 0};
constexpr std::size_t kHeaderSize = 12;

// A real session runs to a few megabytes; a declared size this large is a damaged or hostile file, and is
// refused before anything is allocated.
constexpr std::uint32_t kSizeLimit = 1u << 29;

// LZ4 writes at most 255 bytes for one byte of block (a match length grows by 255 per extension byte);
// a header announcing more than that is refused before the buffer is allocated.
constexpr std::uint64_t kLargestExpansion = 255;

}  // namespace

std::expected<FirefoxSource::Decoded, FirefoxSource::ReadFailure> FirefoxSource::decodeMozLz4(std::span<const std::uint8_t> data) {
    if (data.size() <= kHeaderSize || std::memcmp(data.data(), kMagic, sizeof kMagic) != 0) {
        return std::unexpected(ReadFailure{"not a mozLz4 file"});
    }
    std::uint32_t size = 0;
    for (int byte = 0; byte < 4; ++byte) size |= static_cast<std::uint32_t>(data[8 + byte]) << (8 * byte);
    if (size == 0 || size >= kSizeLimit) return std::unexpected(ReadFailure{fmt::format("an unlikely size: {}", size)});

    auto block = data.subspan(kHeaderSize);
    // Such a block can't decode to the size announced, so it fails as it would after decoding, with
    // nothing allocated.
    if (size > kLargestExpansion * block.size()) {
        return std::unexpected(ReadFailure{fmt::format("the block didn't decode: 0 of {} bytes", size)});
    }
    Decoded decoded(size);
    int produced = 0;
    // The bounds-checked decoder never reads past the block nor writes past the buffer; it answers a
    // negative count for a damaged block. A block longer than the decoder can take is no block of a
    // session this size.
    if (block.size() <= static_cast<std::size_t>(INT_MAX)) {
        produced = LZ4_decompress_safe(reinterpret_cast<const char*>(block.data()), reinterpret_cast<char*>(decoded.buffer()),
                                       static_cast<int>(block.size()), static_cast<int>(size));
    }
    if (produced < 0) produced = 0;
    if (static_cast<std::uint32_t>(produced) != size) {
        return std::unexpected(ReadFailure{fmt::format("the block didn't decode: {} of {} bytes", produced, size)});
    }
    return decoded;
}

std::expected<std::vector<FirefoxSource::SessionWindow>, FirefoxSource::ReadFailure> FirefoxSource::parseSession(
    std::span<const std::uint8_t> bytes) {
    auto windows = FirefoxSessionReader::read(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!windows) return std::unexpected(ReadFailure{"the session isn't the JSON expected"});
    return std::move(*windows);
}

Task<BrowserSource::Result<std::optional<std::vector<FirefoxSource::SessionWindow>>>> FirefoxSource::session(
    FirefoxProfile profile) {
    using Windows = std::optional<std::vector<SessionWindow>>;
    std::string path = files::joined(files::joined(profile.folder, "sessionstore-backups"), "recovery.jsonlz4");
    // No file, or none the system can date, means the profile has no session now, which is no failure.
    auto modified = files::modificationDate(path);
    if (!modified) co_return Windows{};
    if (auto cached = sessions.find(path); cached != sessions.end() && cached->second.modified == *modified) {
        if (!cached->second.windows) co_return std::unexpected(SourceFailure::other(cached->second.windows.error().description));
        co_return Windows{*cached->second.windows};
    }

    // A session runs to megabytes: reading, decoding and parsing it stay off the main loop. The awaiter is
    // named: g++ 12 destroys a lambda's captures twice when the lambda is a temporary of the co_await.
    // A file that can't be read may read later (a folder granted, say); a content that can't be decoded
    // stays what it is until the file changes.
    using Content = std::expected<std::vector<SessionWindow>, ReadFailure>;
    auto reading = detached(queues::sessionReads, [path]() -> std::expected<Content, SourceFailure> {
        std::expected<Decoded, ReadFailure> json = std::unexpected(ReadFailure{});
        {
            // The compressed bytes go as soon as they are decoded.
            auto bytes = files::readLarge(path);
            if (!bytes) return std::unexpected(SourceFailure::other(bytes.error().description));
            json = decodeMozLz4(*bytes);
        }
        if (!json) return Content(std::unexpected(json.error()));
        return parseSession(*json);
    });
    auto decoded = co_await reading;
    if (!decoded) co_return std::unexpected(decoded.error());
    sessions[path] = CachedSession{.modified = *modified, .windows = *decoded};
    if (!*decoded) co_return std::unexpected(SourceFailure::other(decoded->error().description));
    co_return Windows{std::move(**decoded)};
}

}  // namespace norvale
