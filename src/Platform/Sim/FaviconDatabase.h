#pragma once

// A Chromium-family profile's favicon database ("Favicons" in the profile folder), as the browser keeps
// it: the tables "meta", "favicons", "favicon_bitmaps" and "icon_mapping" with their indexes. Every page
// given is mapped to its site's icon, kept as PNG bitmaps 16 and 32 pixels wide.

#include <expected>
#include <filesystem>
#include <string>
#include <vector>

namespace norvale::sim {

class FaviconDatabase {
public:
    // Writes the file afresh; what went wrong when it could not be written.
    static std::expected<void, std::string> write(const std::filesystem::path& file, const std::vector<std::string>& pages);

    // The host of a page's address, as it is written ("www." kept); empty when the address has none.
    static std::string hostOf(std::string_view address);
};

}  // namespace norvale::sim
