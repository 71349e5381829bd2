#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace norvale {

// The Google account a browser tab is signed in with: the address the page title shows and the slot in
// the Google sign-in list that the page address names. Either half may be missing.
struct GoogleAccount {
    std::optional<std::string> address;  // lower-cased
    std::optional<std::int64_t> slot;

    // The address when there is one, else "account <slot>", else empty.
    std::string label() const;

    // Whether the host (any letter case) is Google's search or video domain, or a subdomain of either at
    // any depth. A name that only ends in the same letters ("notgoogle.com") is someone else's.
    static bool isGoogleHost(std::string_view host);
    // The leftmost e-mail address in the page title, lower-cased.
    static std::optional<std::string> addressInTitle(std::string_view title);
    // The account slot the page address names: the number after the first "u" path segment
    // ("/mail/u/2/"), else the first "authuser" query item. Absent when the address does not parse or the
    // number does not read as a signed 64-bit integer.
    static std::optional<std::int64_t> slotInUrl(std::string_view url);
    // The page address moved to another slot: the number after the first "u" segment replaced, or, when
    // there is no such number, every "authuser" item dropped and one with the slot appended. Text that
    // does not parse comes back unchanged.
    static std::string rewrite(std::string_view url, std::int64_t slot);

    bool operator==(const GoogleAccount&) const = default;
};

}  // namespace norvale

template <>
struct std::hash<norvale::GoogleAccount> {
    std::size_t operator()(const norvale::GoogleAccount& account) const noexcept;
};
