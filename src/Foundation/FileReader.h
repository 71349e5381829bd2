#pragma once

// A file read from its start a part at a time, so that a reader of a file of many megabytes holds only
// the part it is reading.

#include "Foundation/Files.h"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>

namespace norvale {

class FileReader {
public:
    static std::expected<FileReader, FileFailure> open(const std::string& path);

    FileReader(FileReader&& other) noexcept;
    FileReader& operator=(FileReader&& other) noexcept;
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;
    ~FileReader();

    // The file's size as the system gave it when the file was opened; the file may since have changed.
    std::size_t size() const { return length; }

    // Reads up to `room` more bytes into `out`, answering how many: none at the file's end.
    std::expected<std::size_t, FileFailure> read(std::uint8_t* out, std::size_t room);

private:
    FileReader(int descriptor, std::string path, std::size_t length);

    int descriptor;
    std::string path;
    std::size_t length;
};

}  // namespace norvale
