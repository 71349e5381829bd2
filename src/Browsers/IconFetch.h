#pragma once

// One HTTPS request for a site's icon. The site is outside input and so is everything it sends: the
// request carries no cookie and stores none, goes over HTTPS only (a redirect may lead to another https
// address, never out of https), stops after a few seconds, and keeps at most a small body. The bytes are
// handed back unread; only the image decoder looks at them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace norvale {

class IconFetch {
public:
    using Bytes = std::vector<std::uint8_t>;

    struct Settings {
        double timeout = 4;
        // An icon is a few kilobytes; a body past this is no icon, and is dropped unread.
        std::size_t maxBytes = 1 << 20;
        // A file of certificate authorities to trust instead of the system's, for a test's own server.
        std::optional<std::string> certificateAuthorities;
    };

    // The body when the final answer is HTTP status 200 with a body; none after any error, time-out,
    // other status, empty or oversized body, or a redirect that leaves https. Blocks: call it off the
    // main loop.
    static std::optional<Bytes> get(const std::string& address, const Settings& settings);
};

}  // namespace norvale
