#pragma once

// Files and folders, with failures that carry the system's own description of what went wrong. Paths are
// plain UTF-8 text; the program builds them from the home folder and names it chose or listed.

#include "Foundation/LargeBuffer.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace norvale {

struct FileFailure {
    std::string description;
    int code = 0;  // errno, or 0 when the failure is not the system's (text that isn't UTF-8)
};

namespace files {

using Bytes = std::vector<std::uint8_t>;

// The user's home folder: `$HOME`, else the password database's entry. A composition root may point the
// whole process at another folder (the simulated Mac keeps a home of its own).
std::string home();
void setHome(std::optional<std::string> folder);

// The failure of `what` ("opened", "read", ...) on the file at `path`, in the system's words for `code`.
FileFailure systemFailure(std::string_view what, std::string_view path, int code);

std::expected<Bytes, FileFailure> readBytes(const std::string& path);
// The same read into a buffer of the file's size, never zero-filled first: one read call for a plain
// file, for files of many megabytes read whole.
std::expected<LargeBuffer, FileFailure> readLarge(const std::string& path);
// The start of a file: at most the bytes asked for, and whether the file went on past them.
struct Prefix {
    Bytes bytes;
    bool cut = false;
};
// Reads at most `limit` bytes from the start of the file into a buffer that grows as they come, so a
// file of any size, or one that claims any size, costs no more than `limit`.
std::expected<Prefix, FileFailure> readPrefix(const std::string& path, std::size_t limit);
// The file's bytes when they are valid UTF-8 text.
std::expected<std::string, FileFailure> readText(const std::string& path);

bool exists(const std::string& path);
bool isFolder(const std::string& path);

// Replaces the file so that it holds either the old or the new bytes, never a part: the bytes go to a
// temporary file in the same folder, are flushed to the disk, and the temporary file is renamed over the
// old one. A file that existed keeps its permissions. On failure the old file is untouched and the
// temporary file is removed.
std::expected<void, FileFailure> writeAtomically(const std::string& path, std::span<const std::uint8_t> bytes);
std::expected<void, FileFailure> writeAtomically(const std::string& path, std::string_view text);

// Makes the folder and every missing folder above it; a folder that exists already is no failure.
std::expected<void, FileFailure> createFolders(const std::string& path);

struct FolderEntry {
    std::string name;
    bool isFolder = false;
    double modified = 0;  // seconds since 1970
};
// The entries of one folder level, "." and ".." left out, in no particular order.
std::expected<std::vector<FolderEntry>, FileFailure> list(const std::string& folder);

std::expected<double, FileFailure> modificationDate(const std::string& path);

// The path with `name` added after a "/".
std::string joined(std::string_view folder, std::string_view name);
// The path's last component, trailing slashes aside: "/Applications/Safari.app/" gives "Safari.app".
std::string_view lastComponent(std::string_view path);

}  // namespace files

}  // namespace norvale
