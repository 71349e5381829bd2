#include "Browsers/FirefoxSource.h"

#include "Browsers/FirefoxSessionReader.h"

#include "Foundation/FileReader.h"
#include "Foundation/Files.h"
#include "Foundation/Lz4BlockStream.h"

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

// The block of a mozLz4 file and the size it announces, checked before anything is allocated for it.
std::expected<FirefoxSource::Container, FirefoxSource::ReadFailure> FirefoxSource::container(std::span<const std::uint8_t> data) {
    if (data.size() <= kHeaderSize) return std::unexpected(ReadFailure{"not a mozLz4 file"});
    auto size = announcedSize(data.first(kHeaderSize), data.size() - kHeaderSize);
    if (!size) return std::unexpected(size.error());
    return Container{.block = data.subspan(kHeaderSize), .size = *size};
}

std::expected<std::uint32_t, FirefoxSource::ReadFailure> FirefoxSource::announcedSize(std::span<const std::uint8_t> header,
                                                                                       std::size_t blockSize) {
    if (std::memcmp(header.data(), kMagic, sizeof kMagic) != 0) return std::unexpected(ReadFailure{"not a mozLz4 file"});
    std::uint32_t size = 0;
    for (int byte = 0; byte < 4; ++byte) size |= static_cast<std::uint32_t>(header[8 + byte]) << (8 * byte);
    if (size == 0 || size >= kSizeLimit) return std::unexpected(ReadFailure{fmt::format("an unlikely size: {}", size)});
    // Such a block can't decode to the size announced, so it fails as it would after decoding, with
    // nothing allocated. A block longer than the decoder can take is no block of a session this size.
    if (size > kLargestExpansion * blockSize || blockSize > static_cast<std::size_t>(INT_MAX)) {
        return std::unexpected(undecoded(0, size));
    }
    return size;
}

FirefoxSource::ReadFailure FirefoxSource::undecoded(std::size_t produced, std::uint32_t size) {
    return ReadFailure{fmt::format("the block didn't decode: {} of {} bytes", produced, size)};
}

std::expected<FirefoxSource::Decoded, FirefoxSource::ReadFailure> FirefoxSource::decodeMozLz4(std::span<const std::uint8_t> data) {
    auto parts = container(data);
    if (!parts) return std::unexpected(parts.error());
    Decoded decoded(parts->size);
    // The bounds-checked decoder never reads past the block nor writes past the buffer; it answers a
    // negative count for a damaged block.
    int produced = LZ4_decompress_safe(reinterpret_cast<const char*>(parts->block.data()), reinterpret_cast<char*>(decoded.buffer()),
                                       static_cast<int>(parts->block.size()), static_cast<int>(parts->size));
    if (produced < 0) produced = 0;
    if (static_cast<std::uint32_t>(produced) != parts->size) return std::unexpected(undecoded(static_cast<std::size_t>(produced), parts->size));
    return decoded;
}

std::expected<std::vector<FirefoxSource::SessionWindow>, FirefoxSource::ReadFailure> FirefoxSource::readSessionFile(
    std::span<const std::uint8_t> data) {
    auto parts = container(data);
    if (!parts) return std::unexpected(parts.error());
    Lz4BlockStream stream(parts->block, parts->size);
    auto windows = FirefoxSessionReader::read(stream);
    // How the block decoded decides first, as when it is decoded whole before its text is read.
    const std::size_t produced = stream.ended() ? stream.produced() : 0;
    if (produced != parts->size) return std::unexpected(undecoded(produced, parts->size));
    if (!windows) return std::unexpected(ReadFailure{"the session isn't the JSON expected"});
    return std::move(*windows);
}

namespace {

// Up to `room` bytes from the file, as many as it gives; none at its end or on a failure, which is kept.
std::size_t take(FileReader& file, std::uint8_t* out, std::size_t room, bool& failed) {
    std::size_t filled = 0;
    while (filled < room && !failed) {
        const auto got = file.read(out + filled, room - filled);
        if (!got) failed = true;
        if (!got || *got == 0) break;
        filled += *got;
    }
    return filled;
}

}  // namespace

// The whole file read at the size it had when opened, its block decoded to the size announced and its
// JSON read.
std::optional<std::vector<FirefoxSource::SessionWindow>> FirefoxSource::streamedSession(const std::string& path) {
    auto file = FileReader::open(path);
    if (!file || file->size() <= kHeaderSize) return std::nullopt;
    bool failed = false;
    std::uint8_t header[kHeaderSize];
    if (take(*file, header, kHeaderSize, failed) != kHeaderSize) return std::nullopt;
    const std::size_t blockSize = file->size() - kHeaderSize;
    const auto size = announcedSize(header, blockSize);
    if (!size) return std::nullopt;
    Lz4BlockStream stream(blockSize, *size, [&](std::uint8_t* out, std::size_t room) { return take(*file, out, room, failed); });
    auto windows = FirefoxSessionReader::read(stream);
    if (!windows || !stream.ended() || stream.produced() != *size || failed) return std::nullopt;
    // A file that grew while it was read holds more than was decoded.
    std::uint8_t probe = 0;
    if (take(*file, &probe, 1, failed) != 0 || failed) return std::nullopt;
    return windows;
}

std::expected<FirefoxSource::SessionContent, FileFailure> FirefoxSource::readSessionFile(const std::string& path) {
    if (auto windows = streamedSession(path)) return SessionContent(std::move(*windows));
    auto bytes = files::readLarge(path);
    if (!bytes) return std::unexpected(bytes.error());
    return readSessionFile(*bytes);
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
    auto reading = detached(queues::sessionReads, [path]() -> std::expected<SessionContent, SourceFailure> {
        auto content = readSessionFile(path);
        if (!content) return std::unexpected(SourceFailure::other(content.error().description));
        return std::move(*content);
    });
    auto decoded = co_await reading;
    if (!decoded) co_return std::unexpected(decoded.error());
    sessions[path] = CachedSession{.modified = *modified, .windows = *decoded};
    if (!*decoded) co_return std::unexpected(SourceFailure::other(decoded->error().description));
    co_return Windows{std::move(**decoded)};
}

}  // namespace norvale
