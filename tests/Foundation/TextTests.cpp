#include "Foundation/Text.h"

#include <gtest/gtest.h>

#include <compare>
#include <string>

namespace norvale::text {
namespace {

struct FoldCase {
    std::string input;
    std::string expected;
};

class FoldingTest : public testing::TestWithParam<FoldCase> {};

TEST_P(FoldingTest, FoldsCaseDiacriticsAndWidth) {
    EXPECT_EQ(folded(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FoldingTest,
                         testing::Values(FoldCase{"Hello World", "hello world"},
                                         FoldCase{"Straße", "strasse"},
                                         FoldCase{"ﬁle ﬂow", "file flow"},
                                         FoldCase{"ＡＢＣ１２３", "abc123"},
                                         FoldCase{"ｶﾀｶﾅ", "カタカナ"},
                                         FoldCase{"Crème Brûlée", "creme brulee"},
                                         FoldCase{"e\u0301te\u0301", "ete"},
                                         FoldCase{"İstanbul", "istanbul"},
                                         FoldCase{"Ελληνικά", "ελληνικα"},
                                         FoldCase{"北京 東京", "北京 東京"},
                                         FoldCase{"x²", "x²"},
                                         FoldCase{"", ""}));

TEST(Folding, InvalidUtf8ReadsAsReplacementCharacters) {
    EXPECT_EQ(folded("A\xff" "B"), "a\uFFFDb");
}

TEST(CaseMapping, MapsFullUnicodeCaseWithoutLocale) {
    EXPECT_EQ(lowercased("ÀB İ"), "àb i\u0307");
    EXPECT_EQ(uppercased("straße"), "STRASSE");
}

struct CharacterCase {
    std::string text;
    std::size_t count;
};

class CharacterCountTest : public testing::TestWithParam<CharacterCase> {};

TEST_P(CharacterCountTest, CountsUserPerceivedCharacters) {
    EXPECT_EQ(characterCount(GetParam().text), GetParam().count);
}

INSTANTIATE_TEST_SUITE_P(Cases, CharacterCountTest,
                         testing::Values(CharacterCase{"", 0}, CharacterCase{"abc", 3},
                                         CharacterCase{"e\u0301", 1},
                                         CharacterCase{"👨‍👩‍👧‍👦", 1},
                                         CharacterCase{"🇫🇷🇩🇪", 2},
                                         CharacterCase{"👍🏽ok", 3},
                                         CharacterCase{"\r\n", 1},
                                         CharacterCase{"東京", 2}));

TEST(Characters, PrefixAndSuffixNeverSplitACharacter) {
    std::string text = "ae\u0301👨‍👩‍👧z";
    EXPECT_EQ(prefix(text, 2), "ae\u0301");
    EXPECT_EQ(suffix(text, 2), "👨‍👩‍👧z");
    EXPECT_EQ(droppingSuffix(text, 2), "ae\u0301");
    EXPECT_EQ(prefix(text, 10), text);
    EXPECT_EQ(droppingSuffix(text, 10), "");
}

TEST(Characters, SuffixTestComparesWholeCharactersCanonically) {
    EXPECT_TRUE(hasSuffix("Page - Google Chrome", " - Google Chrome"));
    EXPECT_TRUE(hasSuffix("Caf\u00e9", "e\u0301"));
    // The ending's accent alone is only a part of the text's last character.
    EXPECT_FALSE(hasSuffix("Cafe\u0301", "\u0301"));
    EXPECT_FALSE(hasSuffix("ab", "xab"));
    EXPECT_TRUE(hasSuffix("ab", ""));
}

struct OrderCase {
    std::string left;
    std::string right;
    std::strong_ordering expected;
};

class FinderOrderTest : public testing::TestWithParam<OrderCase> {};

TEST_P(FinderOrderTest, SortsAsTheFileBrowserDoes) {
    EXPECT_EQ(finderCompare(GetParam().left, GetParam().right), GetParam().expected);
    EXPECT_EQ(finderCompare(GetParam().right, GetParam().left), 0 <=> GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FinderOrderTest,
                         testing::Values(OrderCase{"file2", "file10", std::strong_ordering::less},
                                         OrderCase{"Profile 2", "Profile 10", std::strong_ordering::less},
                                         OrderCase{"apple", "Banana", std::strong_ordering::less},
                                         OrderCase{"Zebra", "apple", std::strong_ordering::greater},
                                         OrderCase{"Work", "work2", std::strong_ordering::less},
                                         OrderCase{"same", "same", std::strong_ordering::equal}));

TEST(FinderOrder, TextsDifferingOnlyInCaseStillHaveAnOrder) {
    EXPECT_NE(finderCompare("work", "Work"), std::strong_ordering::equal);
}

TEST(PlainOrder, ComparesScalarsAfterCanonicalNormalisation) {
    EXPECT_EQ(plainCompare("Profile 10", "Profile 2"), std::strong_ordering::less);
    EXPECT_EQ(plainCompare("B", "a"), std::strong_ordering::less);
    EXPECT_EQ(plainCompare("Caf\u00e9", "Cafe\u0301"), std::strong_ordering::equal);
    EXPECT_TRUE(canonicallyEqual("\u212B", "\u00C5"));
    EXPECT_FALSE(canonicallyEqual("a", "A"));
}

TEST(WhitespaceClasses, SeparateSpacesFromLineBreaks) {
    for (char32_t c : {U' ', U'\t', U'\u00A0', U'\u2003', U'\u3000'}) {
        EXPECT_TRUE(isWhitespace(c)) << static_cast<unsigned>(c);
        EXPECT_TRUE(isWhitespaceOrNewline(c)) << static_cast<unsigned>(c);
    }
    for (char32_t c : {U'\n', U'\r', U'\v', U'\f', U'\u0085', U'\u2028', U'\u2029'}) {
        EXPECT_FALSE(isWhitespace(c)) << static_cast<unsigned>(c);
        EXPECT_TRUE(isWhitespaceOrNewline(c)) << static_cast<unsigned>(c);
    }
    for (char32_t c : {U'a', U'_', U'\u200B'}) EXPECT_FALSE(isWhitespaceOrNewline(c)) << static_cast<unsigned>(c);
}

TEST(Trimming, TrimsTheChosenClassFromBothEnds) {
    EXPECT_EQ(trimmed(" \t\u3000example.com\n "), "example.com");
    EXPECT_EQ(trimmed("\tname \n", CharacterClass::whitespace), "name \n");
    EXPECT_EQ(trimmed("  "), "");
    EXPECT_EQ(trimmed("a b"), "a b");
}

TEST(Splitting, SplitsAtRunsAndDropsEmptyPieces) {
    EXPECT_EQ(splitAt("  one \u00A0two\tthree ", CharacterClass::whitespace),
              (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_TRUE(splitAt(" \t", CharacterClass::whitespace).empty());
    EXPECT_TRUE(containsAny("a b", CharacterClass::whitespace));
    EXPECT_FALSE(containsAny("a\nb", CharacterClass::whitespace));
}

TEST(Alphanumerics, CoverLettersMarksAndDigitsOfAnyScript) {
    for (char32_t c : {U'a', U'Z', U'7', U'é', U'\u0301', U'東', U'٣'}) EXPECT_TRUE(isAlphanumeric(c)) << static_cast<unsigned>(c);
    for (char32_t c : {U' ', U'-', U'&', U'{', U'😀'}) EXPECT_FALSE(isAlphanumeric(c)) << static_cast<unsigned>(c);
}

TEST(Utf8, InvalidBytesAreDetectedAndNeverCrash) {
    EXPECT_TRUE(isValidUtf8("héllo"));
    EXPECT_FALSE(isValidUtf8("\xc3"));
    EXPECT_FALSE(isValidUtf8("\xed\xa0\x80"));  // an encoded surrogate
    std::string garbled = "ab\xe2\x82";
    EXPECT_EQ(characterCount(garbled), 3u);
    EXPECT_EQ(scalars(garbled), (std::u32string{U'a', U'b', U'\uFFFD'}));
    EXPECT_EQ(trimmed(" \xff "), "\uFFFD");
}

}  // namespace
}  // namespace norvale::text
