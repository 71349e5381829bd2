#pragma once

// Simulated security-scoped bookmarks. A bookmark is a small token of our own: a marker and the
// folder's path. Resolving finds the folder again as long as it exists;
// the simulation can mark a folder's bookmarks stale, refuse to make them, or deny access to a folder.
// Tokens stay valid across restarts of the simulation, as real bookmarks stay valid across launches.

#include "Platform/Bookmarks.h"

#include <map>
#include <mutex>
#include <set>

namespace norvale::sim {

class SimBookmarks : public Bookmarks {
public:
    std::expected<PlistValue::Data, BookmarkError> make(const std::filesystem::path& folder) override;
    std::expected<ResolvedBookmark, BookmarkError> resolve(std::span<const std::uint8_t> bookmark) override;
    bool startAccessing(const std::filesystem::path& folder) override;
    void stopAccessing(const std::filesystem::path& folder) override;

    // Bookmarks of this folder resolve, but stale.
    void markStale(const std::filesystem::path& folder);
    // Making a bookmark of this folder fails.
    void refuseMaking(const std::filesystem::path& folder);
    // Starting access to this folder fails.
    void denyAccess(const std::filesystem::path& folder);
    // How many starts of access to the folder are not yet stopped.
    int openAccesses(const std::filesystem::path& folder) const;

private:
    mutable std::mutex mutex;
    std::set<std::filesystem::path> stale;
    std::set<std::filesystem::path> unmakeable;
    std::set<std::filesystem::path> denied;
    std::map<std::filesystem::path, int> accesses;
};

}  // namespace norvale::sim
