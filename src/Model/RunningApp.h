#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace norvale {

// A regular app that runs, as the panel and the settings page list it.
struct RunningApp {
    std::int32_t pid = 0;
    std::optional<std::string> bundleID;
    // The app's localized name, else its bundle identifier, else "App".
    std::string name;
    bool isHidden = false;

    // The bundle identifier, or the pid in decimal for an app without one.
    std::string id() const;

    bool operator==(const RunningApp&) const = default;
};

}  // namespace norvale
