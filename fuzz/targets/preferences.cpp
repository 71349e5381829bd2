// A Chromium profile's "Preferences": its default search template, and the search address built from it.

#include "Browsers/ChromiumSource.h"
#include "FuzzSupport.h"
#include "Model/TypedQuery.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The reader takes a path, as the program hands it one.
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("norvale-fuzz-preferences-" + std::to_string(::getpid()))).string();
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    auto found = norvale::ChromiumSource::templateInPreferences(path);
    if (found) (void)norvale::TypedQuery::searchURL("fuzzy query & more", found);
    return 0;
}
