#pragma once

// Folded bytes and their character map as the whole Unicode folding gives them: fold the text, count its
// characters, and map each byte to its character (each character folded on its own when folding changed
// the count). The table-driven folding must agree with it byte for byte wherever it takes a text.

#include "Foundation/Text.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace norvale::reference {

struct Folded {
    std::string bytes;
    std::vector<std::uint32_t> characterOfByte;
};

inline Folded folded(std::string_view text) {
    Folded result;
    const std::string whole = text::folded(text);
    const std::vector<std::size_t> foldedBounds = text::characterBoundaries(whole);
    const std::vector<std::size_t> originalBounds = text::characterBoundaries(text);
    if (foldedBounds.size() == originalBounds.size()) {
        result.bytes = whole;
        for (std::size_t character = 0; character + 1 < foldedBounds.size(); ++character) {
            result.characterOfByte.insert(result.characterOfByte.end(), foldedBounds[character + 1] - foldedBounds[character],
                                          static_cast<std::uint32_t>(character));
        }
        return result;
    }
    for (std::size_t character = 0; character + 1 < originalBounds.size(); ++character) {
        const std::size_t from = originalBounds[character];
        const std::string piece = text::folded(text.substr(from, originalBounds[character + 1] - from));
        result.bytes += piece;
        result.characterOfByte.insert(result.characterOfByte.end(), piece.size(), static_cast<std::uint32_t>(character));
    }
    return result;
}

}  // namespace norvale::reference
