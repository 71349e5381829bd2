#include "Foundation/ShownText.h"

#include "Foundation/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace norvale {
namespace {

std::string repeated(std::string_view piece, std::size_t bytes) {
    std::string out;
    while (out.size() < bytes) out += piece;
    return out;
}

// A long text is cut to a few hundred characters, between two of its characters, whatever they are made
// of; a short one is left whole.
TEST(ShownText, ALongTextIsCutBetweenCharactersAndAShortOneIsLeftWhole) {
    struct Case {
        const char* name;
        std::string text;
    };
    const std::vector<Case> cases{
        {"a megabyte of letters", repeated("alpha ", 1u << 20)},
        {"emoji with a skin tone", repeated("👍🏽", 1u << 20)},
        {"a family emoji", repeated("👨‍👩‍👧‍👦 ", 200000)},
        {"flags", repeated("🇫🇷🇩🇪", 100000)},
        {"letters under many marks", repeated("e\u0301\u0302\u0303\u0304\u0305\u0306\u0307\u0308", 100000)},
        {"one letter under thousands of marks", "a" + repeated("\u0301", 100000)},
        {"CJK", repeated("東京", 100000)},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const std::string_view shown = ShownText::prefix(test.text);
        ASSERT_TRUE(std::string_view(test.text).starts_with(shown));
        EXPECT_LE(shown.size(), ShownText::kBytes);
        EXPECT_LE(text::characterCount(shown), ShownText::kCharacters);
        // The cut stands where a character of the whole text ends.
        const auto whole = text::characterBoundaries(std::string_view(test.text).substr(0, 3 * ShownText::kBytes));
        EXPECT_TRUE(std::ranges::binary_search(whole, shown.size()));
    }
    EXPECT_EQ(text::characterCount(ShownText::prefix(cases[0].text)), ShownText::kCharacters);
    for (const std::string& text : {std::string(), std::string("Inbox (3) - Gmail"), repeated("é", 600)}) {
        EXPECT_EQ(ShownText::prefix(text), text);
    }
}

}  // namespace
}  // namespace norvale
