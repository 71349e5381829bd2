/*
 * Turns info-list entries into text, with a missing value and an empty one treated alike.
 */
#include "Platform/SystemInfo.h"

namespace norvale {

std::optional<std::string> SystemInfo::infoText(std::string_view key) const {
    // Kept in a local because `bundleInfo` returns by value and `found` points into it.
    auto info = bundleInfo();
    auto found = info.find(key);
    if (found == info.end() || !found->second.string() || found->second.string()->empty()) return std::nullopt;
    return *found->second.string();
}

std::string SystemInfo::bundleIdentifier() const { return infoText("CFBundleIdentifier").value_or(""); }

}  // namespace norvale
