#pragma once

// The file manager's listing of folders on the disk, as the program reads the application folders and the
// crash-report folders, and its reading of files found there.

#include "Foundation/Files.h"

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norvale {

class FileManager {
public:
    struct Entry {
        std::string path;                 // the folder's path joined with the entry's name
        std::optional<bool> isDirectory;  // none when the flag cannot be read
        bool operator==(const Entry&) const = default;
    };

    struct DatedEntry {
        std::string path;                // the folder's path joined with the entry's name
        std::optional<double> modified;  // content modification, seconds since 1970; none when unreadable
        bool operator==(const DatedEntry&) const = default;
    };

    virtual ~FileManager() = default;

    // One level of the folder's entries with their directory flag, hidden entries skipped, in no
    // particular order; none when the folder cannot be listed (missing, no permission, not a folder).
    virtual std::optional<std::vector<Entry>> contentsOfDirectory(std::string_view folder) const = 0;
    // The same level with each entry's modification date fetched with the listing, in the folder's order.
    virtual std::optional<std::vector<DatedEntry>> contentsWithModificationDates(std::string_view folder) const = 0;
    // Reads at most `limit` bytes from the start of the file, so a file of any size costs no more than that.
    virtual std::expected<files::Prefix, FileFailure> readPrefix(std::string_view path, std::size_t limit) const = 0;
};

}  // namespace norvale
