#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace norvale {

// The integer a whole text spells in decimal: an optional leading plus or minus sign, then one or more
// ASCII digits, nothing else, within the signed 64-bit range. " 42", "42a", "+" and "" spell none.
std::optional<std::int64_t> decimalInteger(std::string_view text);

}  // namespace norvale
