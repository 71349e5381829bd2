/*
 * Folds a text by table lookup into output bytes plus, for each byte, the index of the character
 * it came from. `fold` walks the text once: runs of ASCII are lower-cased directly, while other
 * code points are decoded singly and looked up in `kEntries`, which leads into `kPieces`. The
 * first code point the table can't serve cuts both outputs back to their sizes on entry and
 * answers false, so a caller never sees half a text.
 */
#include "Foundation/FoldTable.h"

#include <unicode/utf8.h>

namespace norvale {

namespace {

// The code point at `at` of well-formed UTF-8 and the byte after it; a negative scalar for an ill-formed
// sequence.
UChar32 next(std::string_view text, std::size_t& at) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    auto offset = static_cast<std::int32_t>(at);
    UChar32 scalar = 0;
    U8_NEXT(bytes, offset, static_cast<std::int32_t>(text.size()), scalar);
    at = static_cast<std::size_t>(offset);
    return scalar;
}

}  // namespace

const FoldTable& FoldTable::shared() {
    static const FoldTable table;
    return table;
}

bool FoldTable::fold(std::string_view text, std::string& bytes, std::vector<std::uint32_t>& characterOfByte) const {
    const std::size_t bytesBefore = bytes.size();
    const std::size_t mapBefore = characterOfByte.size();
    const auto refuse = [&] {
        bytes.resize(bytesBefore);
        characterOfByte.resize(mapBefore);
        return false;
    };
    std::uint32_t character = 0;
    for (std::size_t at = 0; at < text.size(); ++character) {
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            // A run of ASCII goes in at once: one character a byte, letters lower-cased.
            std::size_t end = at;
            while (end < text.size() && static_cast<unsigned char>(text[end]) < 0x80) {
                if (text[end] == '\r' || text[end] == '\n') return refuse();
                ++end;
            }
            const std::size_t count = end - at;
            const std::size_t bytesAt = bytes.size(), mapAt = characterOfByte.size();
            bytes.resize(bytesAt + count);
            characterOfByte.resize(mapAt + count);
            for (std::size_t i = 0; i < count; ++i) {
                const char byte = text[at + i];
                bytes[bytesAt + i] = byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
                characterOfByte[mapAt + i] = character + static_cast<std::uint32_t>(i);
            }
            // The loop's own increment counts the last byte of the run: after "cafe" from
            // character 0, 3 is added here and the next character is 4.
            character += static_cast<std::uint32_t>(count) - 1;
            at = end;
            continue;
        }
        const std::size_t start = at;
        const UChar32 scalar = next(text, at);
        // Tested before the subtraction below, which would otherwise index outside the table.
        if (scalar < 0 || scalar >= static_cast<UChar32>(kCovered)) return refuse();
        const std::uint32_t entry = kEntries[static_cast<std::size_t>(scalar - 0x80)];
        if (entry == 0) return refuse();
        std::size_t appended = 0;
        // Must come before the unpacking, which would read `kSame` as a real offset and length.
        if (entry == kSame) {
            bytes.append(text.substr(start, at - start));
            appended = at - start;
        } else {
            // An entry of 323 is offset 10 (323 >> 5) and length 3 (323 & 31).
            bytes.append(kPieces + (entry >> 5), entry & 31);
            appended = entry & 31;
        }
        characterOfByte.insert(characterOfByte.end(), appended, character);
    }
    return true;
}

}  // namespace norvale
