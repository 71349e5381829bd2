/*
 * Reads, writes, lists and creates files through POSIX calls and turns errno into a FileFailure.
 * Whole-file and prefix reads go through FileReader, and readText and the fallback of readLarge
 * build on readBytes. Writing fills a temporary file and renames it over the target. The one state
 * kept between calls is the home folder override, which home() asks before the environment and the
 * password database.
 */
#include "Foundation/Files.h"

#include "Foundation/FileReader.h"
#include "Foundation/Text.h"
#include "Runtime/Locked.h"

#include <fmt/format.h>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace norvale::files {

namespace {

// Created on the first call, so it exists even when the set-up of another static asks for the home
// folder.
Locked<std::optional<std::string>>& homeOverride() {
    static Locked<std::optional<std::string>> folder;
    return folder;
}

// "notes.txt" gives "." and "/notes.txt" gives "/", so the result names a folder in both cases.
// Otherwise it is a view into the path, which must outlive it.
std::string_view folderOf(std::string_view path) {
    auto slash = path.rfind('/');
    if (slash == std::string_view::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

double seconds(const struct timespec& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

// A descriptor closed on every way out.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// One write may take just a part of the bytes, so the loop goes on with the rest. After a false
// answer errno still holds the reason, which the caller reads.
bool writeAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

std::string home() {
    if (auto folder = homeOverride().copy()) return *folder;
    if (const char* variable = std::getenv("HOME"); variable && *variable) return variable;
    struct passwd entry {};
    struct passwd* found = nullptr;
    // The strings of the entry lie in this buffer, so it must live until the folder has been
    // copied into the result.
    std::vector<char> buffer(16384);
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir) {
        return found->pw_dir;
    }
    return "/";
}

void setHome(std::optional<std::string> folder) {
    homeOverride().with([&](auto& value) { value = std::move(folder); });
}

// Callers hand errno over as an argument, so it is read before the work in here can change it.
FileFailure systemFailure(std::string_view what, std::string_view path, int code) {
    return FileFailure{fmt::format("The file “{}” couldn’t be {}: {}.", lastComponent(path), what,
                                   std::system_category().message(code)),
                       code};
}

std::expected<Bytes, FileFailure> readBytes(const std::string& path) {
    auto file = FileReader::open(path);
    if (!file) return std::unexpected(file.error());
    // Read straight into a buffer of the file's size, in one call for a plain file; the buffer grows
    // only when the file grew since it was measured.
    Bytes bytes(file->size());
    // Counts the bytes that hold file data. Once the buffer is full, reads go to the chunk, so the
    // end is found without growing the buffer: a plain file of 10 bytes reads as 10, then 0.
    std::size_t filled = 0;
    std::uint8_t chunk[4096];
    while (true) {
        const bool full = filled == bytes.size();
        const auto got = full ? file->read(chunk, sizeof chunk) : file->read(bytes.data() + filled, bytes.size() - filled);
        if (!got) return std::unexpected(got.error());
        if (*got == 0) break;
        if (full) bytes.insert(bytes.end(), chunk, chunk + *got);
        filled += *got;
    }
    // A file that shrank after it was measured leaves unused zeros at the end, which are cut off
    // here.
    bytes.resize(filled);
    return bytes;
}

std::expected<Prefix, FileFailure> readPrefix(const std::string& path, std::size_t limit) {
    auto file = FileReader::open(path);
    if (!file) return std::unexpected(file.error());
    Prefix prefix;
    std::uint8_t chunk[65536];
    while (true) {
        const auto got = file->read(chunk, sizeof chunk);
        if (!got) return std::unexpected(got.error());
        if (*got == 0) break;
        // The bytes kept never exceed the limit, so this can't wrap below zero. With a limit of
        // 100, a file of 150 bytes keeps 100 and is marked as cut. A file of exactly 100 leaves a
        // room of 0, and the next read finds the end, so it is not cut.
        const std::size_t room = limit - prefix.bytes.size();
        prefix.bytes.insert(prefix.bytes.end(), chunk, chunk + std::min(*got, room));
        if (*got > room) {
            prefix.cut = true;
            break;
        }
    }
    return prefix;
}

std::expected<LargeBuffer, FileFailure> readLarge(const std::string& path) {
    auto file = FileReader::open(path);
    if (!file) return std::unexpected(file.error());
    LargeBuffer bytes(file->size());
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const auto got = file->read(bytes.buffer() + filled, bytes.size() - filled);
        if (!got) return std::unexpected(got.error());
        if (*got == 0) break;
        filled += *got;
    }
    if (filled == bytes.size()) {
        // A file that isn't plain (no size) or that grew while it was read: read it the ordinary way.
        std::uint8_t probe = 0;
        // One more byte tells whether the file goes on. With a size of 0 the loop above is skipped
        // and this is the first read. readBytes opens the path again, so what was read so far is
        // dropped.
        const auto more = file->read(&probe, 1);
        if (!more) return std::unexpected(more.error());
        if (*more > 0) {
            auto whole = readBytes(path);
            if (!whole) return std::unexpected(whole.error());
            LargeBuffer copy(whole->size());
            std::copy(whole->begin(), whole->end(), copy.buffer());
            return copy;
        }
    }
    // Matters when the file ended before its measured size: the part that was never filled must
    // not be handed out.
    bytes.shrink(filled);
    return bytes;
}

std::expected<std::string, FileFailure> readText(const std::string& path) {
    auto bytes = readBytes(path);
    if (!bytes) return std::unexpected(bytes.error());
    std::string text(bytes->begin(), bytes->end());
    if (!text::isValidUtf8(text)) {
        return std::unexpected(FileFailure{
            fmt::format("The file “{}” couldn’t be opened because it isn’t valid UTF-8 text.", lastComponent(path)), 0});
    }
    return text;
}

// Follows symbolic links, so a link to nothing counts as missing, as does a path that can't be
// looked up for another reason.
bool exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

bool isFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::expected<void, FileFailure> writeAtomically(const std::string& path, std::span<const std::uint8_t> bytes) {
    // The temporary file sits beside the target: a rename only replaces atomically within one file system.
    std::string temporary = joined(folderOf(path), fmt::format(".{}.XXXXXX", lastComponent(path)));
    // The call replaces the X's inside the string itself, so from here on it holds the real name
    // that unlink and rename need.
    Descriptor file{::mkostemp(temporary.data(), O_CLOEXEC)};
    if (file.fd < 0) return std::unexpected(systemFailure("saved", path, errno));
    // The code arrives as an argument, so it was read before unlink could change errno.
    auto fail = [&](int code) {
        ::unlink(temporary.c_str());
        return std::unexpected(systemFailure("saved", path, code));
    };
    struct stat old {};
    // mkostemp makes a file that only its owner can read and write, so the mode has to be set. The
    // mask drops the file type and keeps the permission bits; a new file gets 0644.
    mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    if (::fchmod(file.fd, mode) != 0) return fail(errno);
    if (!writeAll(file.fd, bytes.data(), bytes.size())) return fail(errno);
    // Without the flush a crash after the rename could leave an empty file where the old one stood.
    if (::fsync(file.fd) != 0) return fail(errno);
    // Closed by hand because closing can still report a failed write. The descriptor is set to -1
    // before the result is looked at, so that the destructor doesn't close it a second time.
    int closed = ::close(file.fd);
    file.fd = -1;
    if (closed != 0) return fail(errno);
    if (::rename(temporary.c_str(), path.c_str()) != 0) return fail(errno);
    // Flushing the folder makes the rename itself last through a crash. Its failure is not
    // reported, as the new file is already in place.
    Descriptor folder{::open(std::string(folderOf(path)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (folder.fd >= 0) ::fsync(folder.fd);
    return {};
}

std::expected<void, FileFailure> writeAtomically(const std::string& path, std::string_view text) {
    return writeAtomically(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::expected<void, FileFailure> createFolders(const std::string& path) {
    if (path.empty()) return std::unexpected(systemFailure("created", path, ENOENT));
    std::size_t at = 0;
    while (at != std::string::npos) {
        // Starting one past the last slash skips a leading "/": "/a/b" gives "/a", then the whole
        // path once no slash is left, which also ends the loop.
        at = path.find('/', at + 1);
        std::string partial = path.substr(0, at);
        if (partial.empty() || isFolder(partial)) continue;
        // Another process may make the folder between the check and this call, so "exists already"
        // is accepted if it is a folder.
        if (::mkdir(partial.c_str(), 0755) != 0 && !(errno == EEXIST && isFolder(partial))) {
            return std::unexpected(systemFailure("created", partial, errno));
        }
    }
    return {};
}

std::expected<std::vector<FolderEntry>, FileFailure> list(const std::string& folder) {
    DIR* directory = ::opendir(folder.c_str());
    if (!directory) return std::unexpected(systemFailure("listed", folder, errno));
    std::vector<FolderEntry> entries;
    while (struct dirent* entry = ::readdir(directory)) {
        std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        FolderEntry item{std::string(name), false, 0};
        struct stat info {};
        // With no flags links are followed, so a link to a folder counts as a folder. An entry
        // that can't be examined is still listed, as no folder and with date 0.
        if (::fstatat(::dirfd(directory), entry->d_name, &info, 0) == 0) {
            item.isFolder = S_ISDIR(info.st_mode);
            item.modified = seconds(info.st_mtim);
        }
        entries.push_back(std::move(item));
    }
    ::closedir(directory);
    return entries;
}

std::expected<double, FileFailure> modificationDate(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::unexpected(systemFailure("read", path, errno));
    return seconds(info.st_mtim);
}

std::string_view lastComponent(std::string_view path) {
    while (path.size() > 1 && path.ends_with('/')) path.remove_suffix(1);
    // "/" alone keeps its slash in the loop above and gives an empty name here. The result is a
    // view into the path, which must outlive it.
    auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// An empty folder gives the bare name, not "/name", and a slash already at the folder's end is not
// doubled.
std::string joined(std::string_view folder, std::string_view name) {
    std::string out(folder);
    if (!out.empty() && !out.ends_with('/')) out.push_back('/');
    out += name;
    return out;
}

}  // namespace norvale::files
