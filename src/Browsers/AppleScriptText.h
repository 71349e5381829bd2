#pragma once

#include <string>
#include <string_view>

namespace norvale {

// A text as an AppleScript string literal: every backslash doubled first, then a backslash put before
// every double quote, and the whole wrapped in double quotes. Every value a source writes into a script
// (bundle identifiers, identifiers given as text, addresses, names) goes through it, so no outside text
// can end the literal and become script.
std::string appleScriptLiteral(std::string_view text);

}  // namespace norvale
