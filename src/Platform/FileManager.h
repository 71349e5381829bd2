#pragma once

// The file manager's listing of folders on the disk, as the program reads the application folders.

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

    virtual ~FileManager() = default;

    // One level of the folder's entries with their directory flag, hidden entries skipped, in no
    // particular order; none when the folder cannot be listed (missing, no permission, not a folder).
    virtual std::optional<std::vector<Entry>> contentsOfDirectory(std::string_view folder) const = 0;
};

}  // namespace norvale
