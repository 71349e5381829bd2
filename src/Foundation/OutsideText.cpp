#include "Foundation/OutsideText.h"

#include "Foundation/Text.h"

#include <unicode/uchar.h>

#include <algorithm>

namespace norvale::text {

namespace {

constexpr char32_t kFirstStrongIsolate = 0x2068;
constexpr char32_t kPopDirectionalIsolate = 0x2069;
constexpr char32_t kReplacement = 0xFFFD;

bool isControl(char32_t scalar) { return scalar < 0x20 || (scalar >= 0x7F && scalar <= 0x9F); }

// Printable ASCII holds no control and nothing right-to-left: most names are this and stay as they are.
bool isPrintableAscii(std::string_view text) {
    return std::ranges::all_of(text, [](char byte) { return byte >= 0x20 && byte < 0x7F; });
}

// The scalars on one line: a line break (CR LF counting as one) or a tab as a space, any other control
// character as U+FFFD.
std::u32string oneLine(std::string_view text) {
    std::u32string line = scalars(text);
    std::u32string out;
    out.reserve(line.size());
    for (std::size_t at = 0; at < line.size(); ++at) {
        const char32_t scalar = line[at];
        if (isNewline(scalar) || scalar == U'\t') {
            out.push_back(U' ');
            if (scalar == U'\r' && at + 1 < line.size() && line[at + 1] == U'\n') ++at;
        } else {
            out.push_back(isControl(scalar) ? kReplacement : scalar);
        }
    }
    return out;
}

bool isDirectionControl(char32_t scalar) {
    return u_hasBinaryProperty(static_cast<UChar32>(scalar), UCHAR_BIDI_CONTROL);
}

// Right-to-left letters and numbers: what, beside a name, would take the neutral text next to it along.
bool isRightToLeft(char32_t scalar) {
    switch (u_charDirection(static_cast<UChar32>(scalar))) {
    case U_RIGHT_TO_LEFT:
    case U_RIGHT_TO_LEFT_ARABIC:
    case U_ARABIC_NUMBER: return true;
    default: return false;
    }
}

// The scalars on one line without direction controls.
std::u32string plainLine(std::string_view text) {
    std::u32string line = oneLine(text);
    std::erase_if(line, isDirectionControl);
    return line;
}

}  // namespace

std::string label(std::string_view name) {
    if (isPrintableAscii(name)) return std::string(name);
    std::u32string line = plainLine(name);
    if (std::ranges::none_of(line, isRightToLeft)) return utf8(line);
    std::u32string isolated{kFirstStrongIsolate};
    isolated += line;
    isolated.push_back(kPopDirectionalIsolate);
    return utf8(isolated);
}

std::string reportField(std::string_view field) {
    if (isPrintableAscii(field)) return std::string(field);
    return utf8(plainLine(field));
}

}  // namespace norvale::text
