#pragma once

// Security-scoped bookmarks: a lasting token for a folder the user granted, which later turns back into
// the folder and opens access to it again.

#include "Foundation/PlistValue.h"

#include <expected>
#include <filesystem>
#include <span>
#include <string>

namespace norvale {

struct BookmarkError {
    int code = 0;
    std::string localizedDescription;
    bool operator==(const BookmarkError&) const = default;
};

struct ResolvedBookmark {
    std::filesystem::path path;
    // The bookmark still resolves but should be made again.
    bool isStale = false;
    bool operator==(const ResolvedBookmark&) const = default;
};

class Bookmarks {
public:
    virtual ~Bookmarks() = default;

    // A security-scoped bookmark of `folder`.
    virtual std::expected<PlistValue::Data, BookmarkError> make(const std::filesystem::path& folder) = 0;
    // Turns a bookmark made by `make` (possibly in an earlier run) back into its folder.
    virtual std::expected<ResolvedBookmark, BookmarkError> resolve(std::span<const std::uint8_t> bookmark) = 0;
    // Opens access to a folder granted through a bookmark or the open panel; false when it can't.
    virtual bool startAccessing(const std::filesystem::path& folder) = 0;
    virtual void stopAccessing(const std::filesystem::path& folder) = 0;
};

}  // namespace norvale
