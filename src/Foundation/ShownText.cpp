#include "Foundation/ShownText.h"

#include "Foundation/Text.h"

#include <algorithm>

namespace norvale {

std::string_view ShownText::prefix(std::string_view text) {
    // Every character takes a byte at least, so a text this short holds few enough characters.
    if (text.size() <= kCharacters) return text;
    const std::string_view window = text.substr(0, std::min(text.size(), kBytes));
    const auto boundaries = text::characterBoundaries(window);
    // The window's last character may go on past it (or be a cut UTF-8 sequence): it is left out unless
    // the window is the whole text.
    std::size_t characters = boundaries.size() - 1;
    if (window.size() < text.size() && characters > 0) --characters;
    return text.substr(0, boundaries[std::min(characters, kCharacters)]);
}

}  // namespace norvale
