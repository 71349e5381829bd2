/*
 * Turns a text into a signed 64-bit integer by stripping one sign, checking each remaining
 * character, and reading the magnitude unsigned before applying the sign.
 */
#include "Browsers/DecimalInteger.h"

#include <charconv>
#include <limits>

namespace norvale {

std::optional<std::int64_t> decimalInteger(std::string_view text) {
    std::string_view digits = text;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    // A lone "+" or "-" ends here, as does an empty text.
    if (digits.empty()) return std::nullopt;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    // Read as unsigned so that the most negative value, one beyond the positive range, still fits.
    std::uint64_t magnitude = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    // Digits that overflow even 64 unsigned bits fail here.
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    constexpr auto limit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (!negative) {
        if (magnitude > limit) return std::nullopt;
        return static_cast<std::int64_t>(magnitude);
    }
    if (magnitude > limit + 1) return std::nullopt;
    // For "-9223372036854775808" the magnitude is limit + 1, which has no positive signed form to
    // negate.
    if (magnitude == limit + 1) return std::numeric_limits<std::int64_t>::min();
    return -static_cast<std::int64_t>(magnitude);
}

}  // namespace norvale
