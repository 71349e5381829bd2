#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace norvale {

// One browser profile, Arc space or WebKit profile.
struct Profile {
    std::string browser;                 // bundle identifier of its browser
    std::string directory;               // folder inside the data folder ("Default"); empty when none
    std::string name;                    // shown to the user
    std::optional<std::uint32_t> color;  // as the Chromium profile list gives it

    // "<bundle id>|<directory>", or "<bundle id>|name:<name>" for a profile without a folder of its own.
    std::string id() const;
    // Whether the two ids are the same text, without spelling either out.
    bool sameID(const Profile& other) const;

    bool operator==(const Profile&) const = default;
};

}  // namespace norvale

template <>
struct std::hash<norvale::Profile> {
    std::size_t operator()(const norvale::Profile& profile) const noexcept;
};
