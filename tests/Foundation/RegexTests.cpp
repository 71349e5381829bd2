#include "Foundation/Regex.h"

#include <gtest/gtest.h>

namespace norvale {
namespace {

TEST(Regex, AFaultyPatternIsAFailureValue) {
    auto compiled = Regex::compile("(unclosed");
    ASSERT_FALSE(compiled);
    EXPECT_NE(compiled.error().code, 0);
    EXPECT_FALSE(compiled.error().description.empty());
}

TEST(Regex, ClassesHaveTheirUnicodeMeaning) {
    auto digits = Regex::compile("^\\d+$").value();
    EXPECT_TRUE(digits.matchesWhole("123"));
    EXPECT_TRUE(digits.matchesWhole("١٢٣"));  // Arabic-Indic digits are decimal digits too
    auto nonSpace = Regex::compile("^\\S+$").value();
    EXPECT_FALSE(nonSpace.matchesWhole("a\u3000b"));
}

TEST(Regex, FirstMatchIsTheLeftmostWithItsGroups) {
    auto address = Regex::compile("[A-Za-z0-9._%+-]+@[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)+").value();
    auto match = address.firstMatch("Inbox (3) - Ann.Lee@Example.com - b@c.org - Mail");
    ASSERT_TRUE(match);
    EXPECT_EQ(match->text, "Ann.Lee@Example.com");
    ASSERT_EQ(match->groups.size(), 1u);
    EXPECT_EQ(match->groups[0], ".com");
    EXPECT_FALSE(address.firstMatch("no address here"));
}

TEST(Regex, AGroupOutsideTheMatchIsAbsent) {
    auto optional = Regex::compile("a(x)?b").value();
    auto match = optional.firstMatch("ab");
    ASSERT_TRUE(match);
    ASSERT_EQ(match->groups.size(), 1u);
    EXPECT_FALSE(match->groups[0]);
}

TEST(Regex, ReplacementIsTakenLiterally) {
    auto placeholder = Regex::compile("\\{[^}]*\\}").value();
    EXPECT_EQ(placeholder.replacingMatches("a{x}b{y:z}c", ""), "abc");
    EXPECT_EQ(placeholder.replacingMatches("{x}", "$1\\"), "$1\\");
}

TEST(Regex, InvalidUtf8NeverCrashes) {
    auto any = Regex::compile(".+").value();
    EXPECT_TRUE(any.matchesWhole("a\xff"));
}

}  // namespace
}  // namespace norvale
