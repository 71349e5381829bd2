#include "Foundation/Text.h"

#include "Foundation/IcuStrings.h"

#include <unicode/brkiter.h>
#include <unicode/coll.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <memory>

namespace norvale::text {

namespace {

using icustrings::nfc;
using icustrings::nfd;
using icustrings::unicode;
using icustrings::utf8;

const icu::Normalizer2& nfkd() {
    UErrorCode status = U_ZERO_ERROR;
    return *icu::Normalizer2::getNFKDInstance(status);
}

icu::UnicodeString normalized(const icu::Normalizer2& form, const icu::UnicodeString& text) {
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString out = form.normalize(text, status);
    return U_SUCCESS(status) ? out : text;
}

// Only the wide and narrow compatibility forms are width variants; the other compatibility mappings
// (superscripts, circled digits, fractions) are not width and stay as they are.
icu::UnicodeString widthFolded(const icu::UnicodeString& text) {
    icu::UnicodeString out;
    for (int32_t i = 0; i < text.length();) {
        UChar32 c = text.char32At(i);
        i += U16_LENGTH(c);
        auto type = u_getIntPropertyValue(c, UCHAR_DECOMPOSITION_TYPE);
        icu::UnicodeString mapping;
        if ((type == U_DT_WIDE || type == U_DT_NARROW) && nfkd().getDecomposition(c, mapping)) {
            out.append(mapping);
        } else {
            out.append(c);
        }
    }
    return out;
}

// Diacritics are the non-spacing marks that attach with a combining class: accents, cedillas, the kana
// voicing marks. Vowel signs of Indic and Thai scripts are marks of class 0 and are letters of their
// words, so they stay.
icu::UnicodeString diacriticsRemoved(const icu::UnicodeString& decomposed) {
    icu::UnicodeString out;
    for (int32_t i = 0; i < decomposed.length();) {
        UChar32 c = decomposed.char32At(i);
        i += U16_LENGTH(c);
        if (u_charType(c) == U_NON_SPACING_MARK && u_getCombiningClass(c) != 0) continue;
        out.append(c);
    }
    return out;
}

// Collators are not to be shared between threads; each thread keeps its own pair.
struct FinderCollators {
    std::unique_ptr<icu::Collator> primary;   // case and width ignored, numbers by value
    std::unique_ptr<icu::Collator> tertiary;  // the tie-break among texts that differ only in case or width
};

// The user's language orders letters; a process started without one (LANG=C) reads as "en_US_POSIX",
// whose collation puts every capital ahead of every small letter, so it takes the root order instead.
icu::Locale collationLocale() {
    const icu::Locale& preferred = icu::Locale::getDefault();
    if (std::string_view(preferred.getVariant()) == "POSIX") return icu::Locale::getRoot();
    return preferred;
}

std::unique_ptr<icu::Collator> numericCollator(UColAttributeValue strength) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(collationLocale(), status));
    if (U_FAILURE(status) || !collator) {
        status = U_ZERO_ERROR;
        collator.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status)) return nullptr;
    }
    collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
    collator->setAttribute(UCOL_STRENGTH, strength, status);
    return collator;
}

FinderCollators& finderCollators() {
    thread_local FinderCollators collators{numericCollator(UCOL_SECONDARY), numericCollator(UCOL_TERTIARY)};
    return collators;
}

std::strong_ordering ordering(int value) {
    if (value < 0) return std::strong_ordering::less;
    if (value > 0) return std::strong_ordering::greater;
    return std::strong_ordering::equal;
}

std::strong_ordering ordering(UCollationResult result) {
    return ordering(static_cast<int>(result));
}

std::vector<std::string_view> characters(std::string_view text) {
    auto bounds = characterBoundaries(text);
    std::vector<std::string_view> out;
    for (std::size_t i = 0; i + 1 < bounds.size(); ++i) out.push_back(text.substr(bounds[i], bounds[i + 1] - bounds[i]));
    return out;
}

}  // namespace

std::string folded(std::string_view text) {
    // Width first so that full-width letters take part in case folding; case folding before the
    // decomposition so that marks it introduces ("İ" folds to i plus a dot above) are removed as well.
    icu::UnicodeString value = widthFolded(unicode(text));
    value.foldCase(U_FOLD_CASE_DEFAULT);
    value = diacriticsRemoved(normalized(nfd(), value));
    return utf8(normalized(nfc(), value));
}

std::string lowercased(std::string_view text) {
    return utf8(unicode(text).toLower(icu::Locale::getRoot()));
}

std::string uppercased(std::string_view text) {
    return utf8(unicode(text).toUpper(icu::Locale::getRoot()));
}

std::vector<std::size_t> characterBoundaries(std::string_view text) {
    std::vector<std::size_t> bounds{0};
    if (text.empty()) return bounds;
    // Making an iterator costs far more than one walk over a title; each thread keeps one.
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    UErrorCode status = U_ZERO_ERROR;
    // Over UTF-8 directly, so that the boundaries are byte offsets into the text as given.
    UText* utext = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
    if (U_SUCCESS(status) && iterator) {
        iterator->setText(utext, status);
        if (U_SUCCESS(status)) {
            for (int32_t at = iterator->next(); at != icu::BreakIterator::DONE; at = iterator->next()) {
                bounds.push_back(static_cast<std::size_t>(at));
            }
        }
    }
    utext_close(utext);
    if (bounds.back() != text.size()) bounds.push_back(text.size());
    return bounds;
}

std::size_t characterCount(std::string_view text) {
    return characterBoundaries(text).size() - 1;
}

std::string prefix(std::string_view text, std::size_t count) {
    auto bounds = characterBoundaries(text);
    if (count + 1 >= bounds.size()) return std::string(text);
    return std::string(text.substr(0, bounds[count]));
}

std::string suffix(std::string_view text, std::size_t count) {
    auto bounds = characterBoundaries(text);
    if (count + 1 >= bounds.size()) return std::string(text);
    return std::string(text.substr(bounds[bounds.size() - 1 - count]));
}

std::string droppingSuffix(std::string_view text, std::size_t count) {
    auto bounds = characterBoundaries(text);
    if (count + 1 >= bounds.size()) return {};
    return std::string(text.substr(0, bounds[bounds.size() - 1 - count]));
}

bool hasSuffix(std::string_view text, std::string_view ending) {
    auto textCharacters = characters(text);
    auto endingCharacters = characters(ending);
    if (endingCharacters.size() > textCharacters.size()) return false;
    auto offset = textCharacters.size() - endingCharacters.size();
    for (std::size_t i = 0; i < endingCharacters.size(); ++i) {
        if (!canonicallyEqual(textCharacters[offset + i], endingCharacters[i])) return false;
    }
    return true;
}

std::strong_ordering finderCompare(std::string_view left, std::string_view right) {
    auto& collators = finderCollators();
    auto leftText = unicode(left);
    auto rightText = unicode(right);
    UErrorCode status = U_ZERO_ERROR;
    if (collators.primary) {
        auto result = collators.primary->compare(leftText, rightText, status);
        if (U_SUCCESS(status) && result != UCOL_EQUAL) return ordering(result);
    }
    status = U_ZERO_ERROR;
    if (collators.tertiary) {
        auto result = collators.tertiary->compare(leftText, rightText, status);
        if (U_SUCCESS(status) && result != UCOL_EQUAL) return ordering(result);
    }
    return plainCompare(left, right);
}

std::strong_ordering plainCompare(std::string_view left, std::string_view right) {
    // UTF-8 keeps the order of code points, so comparing the normalised bytes compares the scalars.
    auto leftText = utf8(normalized(nfc(), unicode(left)));
    auto rightText = utf8(normalized(nfc(), unicode(right)));
    return ordering(leftText.compare(rightText));
}

bool canonicallyEqual(std::string_view left, std::string_view right) {
    return plainCompare(left, right) == std::strong_ordering::equal;
}

std::string composed(std::string_view text) { return utf8(normalized(nfc(), unicode(text))); }

std::u32string scalars(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    int32_t length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        out.push_back(c < 0 ? U'\uFFFD' : static_cast<char32_t>(c));
    }
    return out;
}

std::string utf8(std::u32string_view scalars) {
    icu::UnicodeString value;
    for (char32_t c : scalars) value.append(static_cast<UChar32>(c));
    return utf8(value);
}

bool isValidUtf8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    int32_t length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        if (c < 0) return false;
    }
    return true;
}

bool isWhitespace(char32_t scalar) {
    return scalar == U'\t' || u_charType(static_cast<UChar32>(scalar)) == U_SPACE_SEPARATOR;
}

bool isNewline(char32_t scalar) {
    return (scalar >= 0x0A && scalar <= 0x0D) || scalar == 0x85 || scalar == 0x2028 || scalar == 0x2029;
}

bool isWhitespaceOrNewline(char32_t scalar) {
    return isWhitespace(scalar) || isNewline(scalar);
}

bool isMember(char32_t scalar, CharacterClass characterClass) {
    return characterClass == CharacterClass::whitespace ? isWhitespace(scalar) : isWhitespaceOrNewline(scalar);
}

bool isAlphanumeric(char32_t scalar) {
    auto mask = U_GET_GC_MASK(static_cast<UChar32>(scalar));
    return (mask & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

std::string trimmed(std::string_view text, CharacterClass characterClass) {
    auto all = scalars(text);
    std::size_t begin = 0;
    std::size_t end = all.size();
    while (begin < end && isMember(all[begin], characterClass)) ++begin;
    while (end > begin && isMember(all[end - 1], characterClass)) --end;
    if (begin == 0 && end == all.size() && isValidUtf8(text)) return std::string(text);
    return utf8(std::u32string_view(all).substr(begin, end - begin));
}

bool containsAny(std::string_view text, CharacterClass characterClass) {
    for (char32_t c : scalars(text)) {
        if (isMember(c, characterClass)) return true;
    }
    return false;
}

std::vector<std::string> splitAt(std::string_view text, CharacterClass characterClass) {
    std::vector<std::string> pieces;
    std::u32string piece;
    for (char32_t c : scalars(text)) {
        if (isMember(c, characterClass)) {
            if (!piece.empty()) pieces.push_back(utf8(piece));
            piece.clear();
        } else {
            piece.push_back(c);
        }
    }
    if (!piece.empty()) pieces.push_back(utf8(piece));
    return pieces;
}

}  // namespace norvale::text
