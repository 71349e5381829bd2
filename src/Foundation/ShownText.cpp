#include "Foundation/ShownText.h"

#include "Foundation/Text.h"

#include <algorithm>

namespace norvale {

std::string_view ShownText::prefix(std::string_view text) {
    // Every character takes a byte at least, so a text this short holds few enough characters.
    if (text.size() <= kCharacters) return text;
    // The window ends where a code point begins, so that no character in it reads as something else.
    std::size_t end = std::min(text.size(), kBytes);
    while (end < text.size() && end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    const std::string_view window = text.substr(0, end);
    const auto boundaries = text::characterBoundaries(window);
    // The window's last character may go on past it (or be a cut UTF-8 sequence): it is left out unless
    // the window is the whole text.
    std::size_t characters = boundaries.size() - 1;
    if (window.size() < text.size() && characters > 0) --characters;
    return text.substr(0, boundaries[std::min(characters, kCharacters)]);
}

}  // namespace norvale
