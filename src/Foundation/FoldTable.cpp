#include "Foundation/FoldTable.h"

#include "Foundation/IcuStrings.h"
#include "Foundation/Text.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace norvale {

namespace {

using icustrings::nfc;
using icustrings::nfd;

constexpr std::uint32_t kSame = 0xFFFFFFFF;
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

FoldTable::FoldTable() : entries(kCovered - 0x80, 0) {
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
        const auto lead = static_cast<unsigned char>(text[at]);
        if (lead < 0x80) {
            if (lead == '\r' || lead == '\n') return refuse();
            bytes.push_back(lead >= 'A' && lead <= 'Z' ? static_cast<char>(lead - 'A' + 'a') : static_cast<char>(lead));
            characterOfByte.push_back(character);
            ++at;
            continue;
        }
        const std::size_t start = at;
        const UChar32 scalar = next(text, at);
        if (scalar < 0 || scalar >= static_cast<UChar32>(kCovered)) return refuse();
        const std::uint32_t entry = entries[static_cast<std::size_t>(scalar - 0x80)];
        if (entry == 0) return refuse();
        std::size_t appended = 0;
        if (entry == kSame) {
            bytes.append(text.substr(start, at - start));
            appended = at - start;
        } else {
            bytes.append(pieces, entry >> 5, entry & 31);
            appended = entry & 31;
        }
        characterOfByte.insert(characterOfByte.end(), appended, character);
    }
    return true;
}

}  // namespace norvale
