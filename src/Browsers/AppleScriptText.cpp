/*
 * Escapes in a single pass, so an added backslash is never escaped again: a"b becomes "a\"b".
 */
#include "Browsers/AppleScriptText.h"

namespace norvale {

std::string appleScriptLiteral(std::string_view text) {
    std::string literal;
    literal.reserve(text.size() + 2);
    literal += '"';
    for (char c : text) {
        if (c == '\\' || c == '"') literal += '\\';
        literal += c;
    }
    literal += '"';
    return literal;
}

}  // namespace norvale
