#pragma once

// Hashing of the tab model's value records: each covers the same fields as its equality.

#include <cstddef>
#include <functional>
#include <optional>

namespace norvale::detail {

template <typename T>
void hashInto(std::size_t& seed, const T& value) {
    // The usual golden-ratio mix, so that fields in another order give another hash.
    seed ^= std::hash<T>{}(value) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

template <typename T>
void hashInto(std::size_t& seed, const std::optional<T>& value) {
    hashInto(seed, value.has_value());
    if (value) hashInto(seed, *value);
}

}  // namespace norvale::detail
