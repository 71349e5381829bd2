#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace norvale {

// The Google account a browser tab is signed in with: the address the page title shows and the slot in
// the Google sign-in list that the page address names. Either half may be missing.
struct GoogleAccount {
    std::optional<std::string> address;  // lower-cased
    std::optional<std::int64_t> slot;

    // The address when there is one, else "account <slot>", else empty.
    std::string label() const;

    bool operator==(const GoogleAccount&) const = default;
};

}  // namespace norvale

template <>
struct std::hash<norvale::GoogleAccount> {
    std::size_t operator()(const norvale::GoogleAccount& account) const noexcept;
};
