// A Chromium favicon database, the SQLite file itself, with the page address and host it is asked for:
// "PAGE\0HOST\0" then the file's bytes. The reader opens the file read-only and immutable, as it opens a
// browser's.

#include "Browsers/FaviconReader.h"
#include "FuzzSupport.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

const std::string& databasePath() {
    // In memory where the system has it: the file is written once a run.
    static const std::string path = std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/norvale-fuzz-favicons-" +
                                    std::to_string(getpid()) + ".db";
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parts = norvale::fuzz::fields(norvale::fuzz::text(data, size), 3);
    std::FILE* file = std::fopen(databasePath().c_str(), "wb");
    if (file == nullptr) return 0;
    const bool written = std::fwrite(parts[2].data(), 1, parts[2].size(), file) == parts[2].size();
    std::fclose(file);
    if (!written) return 0;
    const auto icon = norvale::FaviconReader::query(databasePath(), std::string(parts[0]), std::string(parts[1]));
    norvale::fuzz::require(!icon || icon->size() <= norvale::FaviconReader::kMaxIconBytes, "an icon read is no larger than allowed");
    std::remove(databasePath().c_str());
    return 0;
}
