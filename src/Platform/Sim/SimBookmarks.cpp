/*
 * Keeps a simulated bookmark as plain bytes: `make` writes the marker and then the folder's path,
 * and `resolve` checks the marker and reads the path back, so no table of issued tokens is needed.
 * The sets that force a failure or staleness and the access counts are keyed by path and share one
 * mutex. Disk checks come before the lock is taken, so the file system is not queried under it.
 */
#include "Platform/Sim/SimBookmarks.h"

#include <fmt/format.h>

#include <cstring>
#include <string_view>
#include <system_error>

namespace norvale::sim {

namespace {

// Foundation's error numbers for the cases a bookmark meets.
constexpr int kFileNoSuchFile = 4;
constexpr int kFileReadCorruptFile = 259;
constexpr int kFileReadNoPermission = 257;

constexpr std::string_view kMarker = "NVBK0001";

// Works on the text alone, without the disk: "/a/./b" and "/a/c/../b" both become "/a/b", while a
// symbolic link keeps its own name. Keys must be stored and looked up in this form, or a mark
// would miss its folder.
std::filesystem::path normal(const std::filesystem::path& folder) { return folder.lexically_normal(); }

}  // namespace

std::expected<PlistValue::Data, BookmarkError> SimBookmarks::make(const std::filesystem::path& folder) {
    auto path = normal(folder);
    // With an error code passed, a failed query answers false instead of throwing, so a folder
    // that cannot be examined is reported as missing.
    std::error_code error;
    if (!std::filesystem::is_directory(path, error))
        return std::unexpected(BookmarkError{
            kFileNoSuchFile, fmt::format("The file “{}” couldn’t be opened because there is no such file.",
                                         path.filename().string())});
    std::lock_guard lock(mutex);
    if (unmakeable.contains(path))
        return std::unexpected(BookmarkError{
            kFileReadNoPermission, fmt::format("The file “{}” couldn’t be opened because you don’t have permission to view it.",
                                               path.filename().string())});
    PlistValue::Data bookmark(kMarker.begin(), kMarker.end());
    std::string text = path.string();
    bookmark.insert(bookmark.end(), text.begin(), text.end());
    return bookmark;
}

std::expected<ResolvedBookmark, BookmarkError> SimBookmarks::resolve(std::span<const std::uint8_t> bookmark) {
    constexpr std::size_t header = kMarker.size();
    // The size test comes first, so `memcmp` never reads past a short token. The 8-byte marker
    // alone is refused too, as it names no folder; a token for "/tmp/a" has 8 + 6 = 14 bytes.
    if (bookmark.size() <= header || std::memcmp(bookmark.data(), kMarker.data(), kMarker.size()) != 0)
        return std::unexpected(
            BookmarkError{kFileReadCorruptFile, "The file couldn’t be opened because it isn’t in the correct format."});
    std::filesystem::path path(std::string(reinterpret_cast<const char*>(bookmark.data()) + header,
                                           bookmark.size() - header));
    std::error_code error;
    if (!std::filesystem::is_directory(path, error))
        return std::unexpected(BookmarkError{kFileNoSuchFile, "The file couldn’t be opened because it doesn’t exist."});
    std::lock_guard lock(mutex);
    // The path is looked up as it stands because `make` wrote it already normalised. A stale
    // folder still resolves; only the flag differs.
    return ResolvedBookmark{path, stale.contains(path)};
}

bool SimBookmarks::startAccessing(const std::filesystem::path& folder) {
    auto path = normal(folder);
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return false;
    std::lock_guard lock(mutex);
    // Refused before counting, so a failed start leaves nothing for `stopAccessing` to balance.
    if (denied.contains(path)) return false;
    ++accesses[path];
    return true;
}

void SimBookmarks::stopAccessing(const std::filesystem::path& folder) {
    std::lock_guard lock(mutex);
    auto found = accesses.find(normal(folder));
    if (found == accesses.end()) return;
    // Two starts need two stops: the count goes from 2 to 1, then the entry is erased instead of
    // staying at 0.
    if (--found->second <= 0) accesses.erase(found);
}

void SimBookmarks::markStale(const std::filesystem::path& folder) {
    std::lock_guard lock(mutex);
    stale.insert(normal(folder));
}

void SimBookmarks::refuseMaking(const std::filesystem::path& folder) {
    std::lock_guard lock(mutex);
    unmakeable.insert(normal(folder));
}

void SimBookmarks::denyAccess(const std::filesystem::path& folder) {
    std::lock_guard lock(mutex);
    denied.insert(normal(folder));
}

int SimBookmarks::openAccesses(const std::filesystem::path& folder) const {
    std::lock_guard lock(mutex);
    auto found = accesses.find(normal(folder));
    return found == accesses.end() ? 0 : found->second;
}

}  // namespace norvale::sim
