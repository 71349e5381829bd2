#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace norvale {

// One application installed in the usual application folders, as the panel offers it for launching.
struct InstalledApp {
    std::string url;                      // the bundle's path, "/Applications/Sound Mixer Pro.app"
    std::optional<std::string> bundleID;  // absent when the bundle cannot be opened or declares none
    std::string name;                     // the display name without a trailing ".app"
    std::vector<std::string> words;       // the words of `name`, folded, for matching

    // The bundle identifier, or the bundle's path when there is none.
    std::string id() const;

    bool operator==(const InstalledApp&) const = default;
};

}  // namespace norvale

template <>
struct std::hash<norvale::InstalledApp> {
    std::size_t operator()(const norvale::InstalledApp& app) const noexcept;
};
