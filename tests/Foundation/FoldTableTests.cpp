#include "Foundation/FoldTable.h"

#include "Foundation/ReferenceFolding.h"
#include "Foundation/Text.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace norvale {
namespace {

std::string utf8Of(char32_t scalar) {
    return text::utf8(std::u32string(1, scalar));
}

// Whatever the table takes, it folds exactly as the whole folding does; what it refuses it leaves alone.
void expectAgreement(const std::string& text) {
    std::string bytes = "kept";
    std::vector<std::uint32_t> map{7};
    if (!FoldTable::shared().fold(text, bytes, map)) {
        ASSERT_EQ(bytes, "kept") << text;
        ASSERT_EQ(map, std::vector<std::uint32_t>{7}) << text;
        return;
    }
    const reference::Folded expected = reference::folded(text);
    ASSERT_EQ(bytes, "kept" + expected.bytes) << text;
    std::vector<std::uint32_t> expectedMap{7};
    expectedMap.insert(expectedMap.end(), expected.characterOfByte.begin(), expected.characterOfByte.end());
    ASSERT_EQ(map, expectedMap) << text;
}

TEST(FoldTable, EveryCodePointOnItsOwnFoldsAsUnicodeFoldingDoes) {
    for (char32_t scalar = 0x80; scalar < 0x20000; ++scalar) {
        if (scalar >= 0xD800 && scalar < 0xE000) continue;
        expectAgreement(utf8Of(scalar));
        if (HasFatalFailure()) return;
    }
}

TEST(FoldTable, FoldsCommonScriptsOneCodePointAtATime) {
    std::string bytes;
    std::vector<std::uint32_t> map;
    ASSERT_TRUE(FoldTable::shared().fold("Café 東京", bytes, map));
    EXPECT_EQ(bytes, "cafe 東京");
    EXPECT_EQ(map, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5, 5, 5, 6, 6, 6}));
    bytes.clear();
    map.clear();
    ASSERT_TRUE(FoldTable::shared().fold("Straße", bytes, map));
    EXPECT_EQ(bytes, "strasse");
    EXPECT_EQ(map, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 4, 5}));
}

TEST(FoldTable, LeavesJoiningCharactersToTheWholeFolding) {
    // A combining accent, a joined emoji, a flag, Hangul jamo, a line break, and a byte that is not UTF-8.
    const std::array<std::string, 6> joining{"e\xCC\x81", "👩\u200D💻", "🇫🇷", "\u1100\u1161", "a\r\nb", "caf\xC3"};
    for (const std::string& text : joining) {
        std::string bytes;
        std::vector<std::uint32_t> map;
        EXPECT_FALSE(FoldTable::shared().fold(text, bytes, map)) << text;
        EXPECT_TRUE(bytes.empty());
        EXPECT_TRUE(map.empty());
    }
}

// Texts mixing the scripts of real titles with everything that joins characters: marks, joiners, jamo,
// flags, emoji modifiers, variation selectors, line breaks and code points from anywhere.
TEST(FoldTable, GeneratedTextsFoldAsUnicodeFoldingDoes) {
    struct Range {
        char32_t first;
        char32_t last;
    };
    static constexpr std::array<Range, 26> ranges{{
        {0x20, 0x7E},       {0x0A, 0x0D},       {0xA0, 0x24F},      {0x300, 0x36F},     {0x370, 0x3FF},
        {0x400, 0x52F},     {0x590, 0x5FF},     {0x600, 0x6FF},     {0x900, 0x97F},     {0x980, 0x9FF},
        {0xB00, 0xB7F},     {0xE00, 0xE7F},     {0x1100, 0x11FF},   {0x1E00, 0x1FFF},   {0x200B, 0x206F},
        {0x2100, 0x24FF},   {0x3040, 0x30FF},   {0x4E00, 0x4FFF},   {0xAC00, 0xAD00},   {0xFB00, 0xFB4F},
        {0xFE00, 0xFE0F},   {0xFF00, 0xFFEF},   {0x1F1E6, 0x1F1FF}, {0x1F300, 0x1F6FF}, {0x1F3FB, 0x1F3FF},
        {0x80, 0x2FFFF},
    }};
    std::mt19937 random(20261226);
    const auto pick = [&random](std::uint32_t first, std::uint32_t last) {
        return std::uniform_int_distribution<std::uint32_t>(first, last)(random);
    };
    for (int round = 0; round < 60000; ++round) {
        std::u32string scalars;
        const std::uint32_t length = pick(1, 10);
        // Most texts keep to two or three ranges, as a title does.
        const Range& main = ranges[pick(0, ranges.size() - 1)];
        for (std::uint32_t index = 0; index < length; ++index) {
            const Range& range = pick(0, 3) == 0 ? ranges[pick(0, ranges.size() - 1)] : main;
            char32_t scalar = pick(range.first, range.last);
            if (scalar >= 0xD800 && scalar < 0xE000) scalar = 'x';
            scalars.push_back(scalar);
        }
        expectAgreement(text::utf8(scalars));
        if (HasFatalFailure()) return;
    }
}

}  // namespace
}  // namespace norvale
