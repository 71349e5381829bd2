#pragma once

// Text as the program sees it: UTF-8 `std::string` in and out, with Unicode rules from ICU. A "character"
// is a user-perceived character (an extended grapheme cluster), as a reader counts them: "é" written as e
// plus a combining accent is one character, and so is a flag or a family emoji.
//
// Invalid UTF-8 never fails here: each ill-formed sequence reads as U+FFFD, so a garbled title from a
// browser still sorts, folds and counts.

#include <compare>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace norvale::text {

// Folds away case, diacritics and character width with no locale, the same on every system language:
// "Straße" and "STRASSE" fold alike, "ﬁ" to "fi", full-width "Ａ" to "a", "é" to "e". Letters of scripts
// without case (CJK) are kept as they are.
std::string folded(std::string_view text);

// Full Unicode case mapping with no locale ("ß" upper-cases to "SS").
std::string lowercased(std::string_view text);
std::string uppercased(std::string_view text);

// The byte offsets at which each character starts, followed by the text's size; "" gives {0}.
std::vector<std::size_t> characterBoundaries(std::string_view text);
std::size_t characterCount(std::string_view text);
// The first or last `count` characters (the whole text when it is shorter).
std::string prefix(std::string_view text, std::size_t count);
std::string suffix(std::string_view text, std::size_t count);
// The text without its last `count` characters (empty when it is shorter).
std::string droppingSuffix(std::string_view text, std::size_t count);
// Whether the text ends with `ending`, compared character by character under canonical equivalence, so
// an ending never matches half of a character.
bool hasSuffix(std::string_view text, std::string_view ending);

// The file browser's order: numbers by value ("file2" before "file10"), case and width ignored, with a
// final tie-break so that only identical texts compare equal.
std::strong_ordering finderCompare(std::string_view left, std::string_view right);
// The plain order: Unicode scalars compared one by one after canonical normalisation, case-sensitive.
std::strong_ordering plainCompare(std::string_view left, std::string_view right);
bool canonicallyEqual(std::string_view left, std::string_view right);
// The text in its composed canonical form (NFC): canonically equal texts have one composed form.
std::string composed(std::string_view text);

// The scalars of the text, U+FFFD for each ill-formed sequence.
std::u32string scalars(std::string_view text);
std::string utf8(std::u32string_view scalars);
bool isValidUtf8(std::string_view text);

// The white-space classes used for trimming and splitting. `whitespace`: spaces (general category Zs) and
// tab. `whitespaceAndNewline` adds U+000A to U+000D, U+0085 and the line and paragraph separators.
enum class CharacterClass { whitespace, whitespaceAndNewline };
bool isWhitespace(char32_t scalar);
bool isNewline(char32_t scalar);
bool isWhitespaceOrNewline(char32_t scalar);
bool isMember(char32_t scalar, CharacterClass characterClass);
// Letters, marks and digits of any script (general categories L, M and N).
bool isAlphanumeric(char32_t scalar);

std::string trimmed(std::string_view text, CharacterClass characterClass = CharacterClass::whitespaceAndNewline);
bool containsAny(std::string_view text, CharacterClass characterClass);
// The pieces between runs of the class, empty pieces dropped.
std::vector<std::string> splitAt(std::string_view text, CharacterClass characterClass);

}  // namespace norvale::text
