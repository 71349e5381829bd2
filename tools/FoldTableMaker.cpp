// Writes the fold table's source at build time (Foundation/FoldTable.h): for every code point from U+0080
// to U+1FFFF, what `text::folded` (ICU) makes of it on its own, kept only where joining the pieces one
// code point at a time gives what folding the whole text gives. Deriving it takes ICU tens of
// milliseconds, which the program would otherwise pay at its first non-ASCII title.
//
//   fold_table_maker OUT.cpp

#include "Foundation/IcuStrings.h"
#include "Foundation/Text.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace norvale;
using icustrings::nfc;
using icustrings::nfd;

constexpr char32_t kCovered = 0x20000;
constexpr std::size_t kLongestPiece = 31;

// A code point that is a character of its own whatever stands around it: no mark, joiner, jamo,
// regional indicator, prepended or spacing mark, and no line break (CR LF is one character). Precomposed
// Hangul syllables only join with jamo, which are left out themselves.
bool standsAlone(UChar32 scalar) {
    if (u_charType(scalar) == U_UNASSIGNED) return false;
    switch (u_getIntPropertyValue(scalar, UCHAR_GRAPHEME_CLUSTER_BREAK)) {
    case U_GCB_OTHER:
    case U_GCB_CONTROL:
    case U_GCB_LV:
    case U_GCB_LVT:
        return true;
    default:
        return false;
    }
}

// Whether folding leaves the code point as it is, known from its properties without folding it.
bool foldsToItself(UChar32 scalar) {
    if (u_hasBinaryProperty(scalar, UCHAR_CHANGES_WHEN_CASEFOLDED)) return false;
    const auto type = u_getIntPropertyValue(scalar, UCHAR_DECOMPOSITION_TYPE);
    if (type == U_DT_WIDE || type == U_DT_NARROW) return false;
    icu::UnicodeString decomposition;
    return !nfd().getDecomposition(scalar, decomposition);
}

std::string utf8Of(UChar32 scalar) {
    std::string out;
    char buffer[4];
    std::int32_t length = 0;
    UBool error = false;
    U8_APPEND(reinterpret_cast<std::uint8_t*>(buffer), length, 4, scalar, error);
    if (!error) out.assign(buffer, static_cast<std::size_t>(length));
    return out;
}

// Whether a folded piece can be joined to any other without the two reaching into each other: every
// code point of it stands alone, and its decomposed form starts where composition can't reach back.
bool joinsCleanly(const std::string& piece) {
    if (piece.empty() || piece.size() > kLongestPiece) return false;
    const icu::UnicodeString unicode = icustrings::unicode(piece);
    for (std::int32_t at = 0; at < unicode.length();) {
        const UChar32 scalar = unicode.char32At(at);
        if (!standsAlone(scalar)) return false;
        at += U16_LENGTH(scalar);
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString decomposed = nfd().normalize(unicode, status);
    return U_SUCCESS(status) && !decomposed.isEmpty() && nfc().hasBoundaryBefore(decomposed.char32At(0));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: fold_table_maker OUT.cpp\n", stderr);
        return 2;
    }
    constexpr std::uint32_t kSame = 0xFFFFFFFF;
    std::vector<std::uint32_t> entries(kCovered - 0x80, 0);
    std::string pieces;
    for (UChar32 scalar = 0x80; scalar < static_cast<UChar32>(kCovered); ++scalar) {
        if (U_IS_SURROGATE(scalar) || !standsAlone(scalar)) continue;
        const std::string original = utf8Of(scalar);
        const bool same = foldsToItself(scalar);
        const std::string piece = same ? original : text::folded(original);
        if (!joinsCleanly(piece)) continue;
        std::uint32_t& entry = entries[static_cast<std::size_t>(scalar - 0x80)];
        if (same || piece == original) {
            entry = kSame;
        } else {
            entry = static_cast<std::uint32_t>(pieces.size() << 5 | piece.size());
            pieces += piece;
        }
    }

    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << "// Made by tools/FoldTableMaker.cpp at build time; not edited by hand.\n\n"
           "#include \"Foundation/FoldTable.h\"\n\nnamespace norvale {\n\nnamespace {\nconstexpr std::uint32_t S = 0xFFFFFFFF;\n}\n\n";
    out << "const std::uint32_t FoldTable::kEntries[FoldTable::kCovered - 0x80] = {\n";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        out << (entries[i] == kSame ? std::string("S") : std::to_string(entries[i])) << ',';
        if (i % 24 == 23) out << '\n';
    }
    out << "};\n\nconst char FoldTable::kPieces[] = {\n";
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        out << int(static_cast<signed char>(pieces[i])) << ',';
        if (i % 24 == 23) out << '\n';
    }
    out << "0};\n\nconst std::size_t FoldTable::kPiecesSize = " << pieces.size() << ";\n\n}  // namespace norvale\n";
    out.close();
    return out ? 0 : 1;
}
