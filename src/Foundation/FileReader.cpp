/*
 * Owns a file descriptor from open() until the reader is destroyed or assigned over. Each read()
 * carries on where the last one stopped. A reader that was moved from holds -1, which the
 * destructor skips, so a descriptor is not closed twice.
 */
#include "Foundation/FileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace norvale {

std::expected<FileReader, FileFailure> FileReader::open(const std::string& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return std::unexpected(files::systemFailure("opened", path, errno));
    // The reader takes the descriptor before the checks, so its destructor closes it when one of
    // them fails.
    FileReader file(descriptor, path, 0);
    struct stat info {};
    if (::fstat(descriptor, &info) != 0) return std::unexpected(files::systemFailure("read", path, errno));
    // The system lets a folder be opened for reading, so it has to be turned away here.
    if (S_ISDIR(info.st_mode)) return std::unexpected(files::systemFailure("read", path, EISDIR));
    file.length = info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 0;
    return file;
}

FileReader::FileReader(int descriptor, std::string path, std::size_t length)
    : descriptor(descriptor), path(std::move(path)), length(length) {}

FileReader::FileReader(FileReader&& other) noexcept
    : descriptor(std::exchange(other.descriptor, -1)), path(std::move(other.path)), length(other.length) {}

FileReader& FileReader::operator=(FileReader&& other) noexcept {
    if (this != &other) {
        if (descriptor >= 0) ::close(descriptor);
        descriptor = std::exchange(other.descriptor, -1);
        path = std::move(other.path);
        length = other.length;
    }
    return *this;
}

FileReader::~FileReader() {
    if (descriptor >= 0) ::close(descriptor);
}

std::expected<std::size_t, FileFailure> FileReader::read(std::uint8_t* out, std::size_t room) {
    // A signal can interrupt the call before it has read anything; just that case is tried again.
    while (true) {
        const ssize_t got = ::read(descriptor, out, room);
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) return std::unexpected(files::systemFailure("read", path, errno));
    }
}

}  // namespace norvale
