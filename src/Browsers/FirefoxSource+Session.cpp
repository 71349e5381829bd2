#include "Browsers/FirefoxSource.h"

#include "Foundation/Files.h"
#include "Foundation/Json.h"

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

const char* kNotJsonExpected = "the session isn't the JSON expected";

// Elements of an array member only when every one is an object, as the session writes them.
const Json* objects(const Json& value, std::string_view key) {
    const Json* array = json::member(value, key);
    if (!array || !array->is_array()) return nullptr;
    for (const auto& element : *array) {
        if (!element.is_object()) return nullptr;
    }
    return array;
}

std::string text(const Json& value, std::string_view key) {
    const Json* member = json::member(value, key);
    return member ? json::string(*member).value_or(std::string()) : std::string();
}

std::optional<std::int64_t> integer(const Json& value, std::string_view key) {
    const Json* member = json::member(value, key);
    return member ? json::int64(*member) : std::nullopt;
}

bool flag(const Json& value, std::string_view key) {
    const Json* member = json::member(value, key);
    return member ? json::boolean(*member).value_or(false) : false;
}

FirefoxSource::SessionTab currentEntry(const Json& tab) {
    const Json* entries = objects(tab, "entries");
    if (!entries || entries->empty()) return {};
    auto count = static_cast<std::int64_t>(entries->size());
    std::int64_t index = std::clamp<std::int64_t>(integer(tab, "index").value_or(count), 1, count);
    const Json& entry = (*entries)[static_cast<std::size_t>(index - 1)];
    return FirefoxSource::SessionTab{.title = text(entry, "title"), .url = text(entry, "url")};
}

}  // namespace

std::expected<FirefoxSource::Bytes, FirefoxSource::ReadFailure> FirefoxSource::decodeMozLz4(std::span<const std::uint8_t> data) {
    if (data.size() <= kHeaderSize || std::memcmp(data.data(), kMagic, sizeof kMagic) != 0) {
        return std::unexpected(ReadFailure{"not a mozLz4 file"});
    }
    std::uint32_t size = 0;
    for (int byte = 0; byte < 4; ++byte) size |= static_cast<std::uint32_t>(data[8 + byte]) << (8 * byte);
    if (size == 0 || size >= kSizeLimit) return std::unexpected(ReadFailure{fmt::format("an unlikely size: {}", size)});

    Bytes decoded(size, 0);
    auto block = data.subspan(kHeaderSize);
    int produced = 0;
    // The bounds-checked decoder never reads past the block nor writes past the buffer; it answers a
    // negative count for a damaged block. A block longer than the decoder can take is no block of a
    // session this size.
    if (block.size() <= static_cast<std::size_t>(INT_MAX)) {
        produced = LZ4_decompress_safe(reinterpret_cast<const char*>(block.data()), reinterpret_cast<char*>(decoded.data()),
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
    auto parsed = json::parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!parsed || !parsed->is_object()) return std::unexpected(ReadFailure{kNotJsonExpected});
    const Json* windows = objects(*parsed, "windows");
    if (!windows) return std::unexpected(ReadFailure{kNotJsonExpected});

    std::vector<SessionWindow> result;
    for (const auto& window : *windows) {
        SessionWindow read{.isPrivate = flag(window, "isPrivate")};
        auto selected = integer(window, "selected").value_or(1);
        if (const Json* tabs = objects(window, "tabs")) {
            std::int64_t position = 0;
            for (const auto& tab : *tabs) {
                ++position;
                // Hidden tabs are not in the tab strip, so they are not listed and don't count.
                if (flag(tab, "hidden")) continue;
                read.tabs.push_back(currentEntry(tab));
                if (position == selected) read.selected = static_cast<std::int64_t>(read.tabs.size());
            }
        }
        result.push_back(std::move(read));
    }
    return result;
}

Task<BrowserSource::Result<std::optional<std::vector<FirefoxSource::SessionWindow>>>> FirefoxSource::session(
    FirefoxProfile profile) {
    using Windows = std::optional<std::vector<SessionWindow>>;
    std::string path = files::joined(files::joined(profile.folder, "sessionstore-backups"), "recovery.jsonlz4");
    // No file, or none the system can date, means the profile has no session now, which is no failure.
    auto modified = files::modificationDate(path);
    if (!modified) co_return Windows{};
    if (auto cached = sessions.find(path); cached != sessions.end() && cached->second.modified == *modified) {
        co_return Windows{cached->second.windows};
    }

    // A session runs to megabytes: reading, decoding and parsing it stay off the main loop. The awaiter is
    // named: g++ 12 destroys a lambda's captures twice when the lambda is a temporary of the co_await.
    auto reading = detached(queues::sessionReads, [path]() -> std::expected<std::vector<SessionWindow>, SourceFailure> {
        auto bytes = files::readBytes(path);
        if (!bytes) return std::unexpected(SourceFailure::other(bytes.error().description));
        auto json = decodeMozLz4(*bytes);
        if (!json) return std::unexpected(SourceFailure::other(json.error().description));
        auto windows = parseSession(*json);
        if (!windows) return std::unexpected(SourceFailure::other(windows.error().description));
        return std::move(*windows);
    });
    auto decoded = co_await reading;
    if (!decoded) co_return std::unexpected(decoded.error());
    sessions[path] = CachedSession{.modified = *modified, .windows = *decoded};
    co_return Windows{std::move(*decoded)};
}

}  // namespace norvale
