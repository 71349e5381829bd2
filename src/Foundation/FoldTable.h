#pragma once

// Folding (`text::folded`: case, diacritics and width away, no locale) one code point at a time, from a
// table derived from that folding when the program is built, so that the search index folds the titles of thousands of tabs
// without calling into Unicode for each.
//
// Folding a whole text is folding each of its code points on its own and joining the pieces exactly when
// no code point reaches into its neighbours: no combining mark, joiner, Hangul jamo, regional indicator,
// prepended or spacing mark (each of those joins a character with the next or the one before, or
// composes with it), and no piece that would compose with what stands before it. The table holds a piece
// only for such code points; any other code point (and line breaks, which pair as one character, and
// ill-formed UTF-8) sends the whole text back to the full folding. Under that rule every code point is a
// character of its own, before folding and after.
//
//   "Café 東京"  →  c a f e ␠ 東 京   bytes "cafe 東京", each byte pointing back at its code point

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace norvale {

class FoldTable {
public:
    // The table is made when the program is built (tools/FoldTableMaker.cpp derives it from ICU's
    // folding), so no search pays for deriving it; shared by every thread.
    static const FoldTable& shared();

    // Appends the folded bytes of the text to `bytes` and, for each byte appended, the index of the
    // character it came from to `characterOfByte`. Leaves both as they were and answers false when the
    // text holds a code point the table leaves to the full folding.
    bool fold(std::string_view text, std::string& bytes, std::vector<std::uint32_t>& characterOfByte) const;

private:
    FoldTable() = default;

    // Code points from U+0080 below this have an entry; those above (rare ideographs, tags) are left to
    // the full folding.
    static constexpr char32_t kCovered = 0x20000;
    static constexpr std::uint32_t kSame = 0xFFFFFFFF;

    // Per code point from U+0080: 0 when left to the full folding, `kSame` when it folds to itself, else
    // the piece's offset in `kPieces` shifted by 5 and its length (1 to 31 bytes).
    static const std::uint32_t kEntries[kCovered - 0x80];
    static const char kPieces[];
    static const std::size_t kPiecesSize;
};

}  // namespace norvale
