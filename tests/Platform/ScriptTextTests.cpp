/*
 * Checks how a script text is read into pieces that can be acted on. Parsing gives the target
 * application, an optional timeout and either a one-line command or a list of body lines. Those
 * lines can then be matched against a form, whose patterns capture literals and numbers, or
 * against exact lines in which punctuation has no special meaning.
 */
#include "Platform/Sim/ScriptText.h"

#include <gtest/gtest.h>

namespace norvale::sim {
namespace {

TEST(ScriptText, ReadsTheTellBlockInsideATimeout) {
    auto script = ScriptText::parse("with timeout of 6 seconds\ntell application id \"company.thebrowser.Browser\"\n"
                                    "    set out to {}\n\n    return out\nend tell\nend timeout");
    ASSERT_TRUE(script);
    EXPECT_EQ(script->target, "company.thebrowser.Browser");
    EXPECT_EQ(script->timeout, 6.0);
    EXPECT_FALSE(script->command);
    // Indentation and the blank line are dropped, so forms can be written flat.
    EXPECT_EQ(script->body, (std::vector<std::string>{"set out to {}", "return out"}));
}

TEST(ScriptText, ReadsAOneLineCommand) {
    auto script = ScriptText::parse(R"(tell application id "a.b" to close window id "W \"1\"")");
    ASSERT_TRUE(script);
    EXPECT_EQ(script->target, "a.b");
    EXPECT_EQ(script->command, R"(close window id "W \"1\"")");
}

TEST(ScriptText, RefusesTextsThatAreNotOneTellBlock) {
    // In turn: nothing, no tell, a target by name instead of id, no end tell, no end timeout, a
    // line after a one-line command, and an unescaped quote inside the id.
    const char* texts[] = {
        "",
        "return 1",
        "tell application \"Safari\"\nend tell",
        "tell application id \"a.b\"\nreturn 1",
        "with timeout of 6 seconds\ntell application id \"a.b\"\nend tell",
        "tell application id \"a.b\" to activate\nreturn 1",
        "tell application id \"a\"b\" to activate",
    };
    for (const char* text : texts) EXPECT_FALSE(ScriptText::parse(text)) << text;
}

TEST(ScriptText, UnquotesLiteralsAsTheProgramWritesThem) {
    struct Case {
        const char* literal;
        // An empty literal gives an empty string, while nullopt means malformed; in the last case
        // the final quote is escaped, so the literal has no end.
        std::optional<std::string> value;
    } cases[] = {
        {R"("plain")", "plain"},
        {R"("a \"quoted\" word")", "a \"quoted\" word"},
        {R"("back\\slash")", "back\\slash"},
        {R"("\\\"")", "\\\""},
        {R"("")", ""},
        {R"("open)", std::nullopt},
        {R"("a"b")", std::nullopt},
        {R"("ends\")", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ScriptText::unquote(c.literal), c.value) << c.literal;
}

TEST(ScriptText, MatchesAFormWithRepeatedLinesAndCaptures) {
    // Lines are patterns, hence the escaped braces; LIT takes a quoted literal, and true lets its
    // line repeat or be absent.
    const std::vector<ScriptText::Line> form = {
        {"set w to make new window"},
        {"tell w to make new tab with properties \\{URL:LIT\\}", true},
        {"activate"},
        {"return id of w"},
    };
    auto captures = ScriptText::match({"set w to make new window", "tell w to make new tab with properties {URL:\"a\\\"b\"}",
                                       "tell w to make new tab with properties {URL:\"c\"}", "activate", "return id of w"},
                                      form);
    ASSERT_TRUE(captures);
    // Captures are counted by script line, not form line: four form lines match five script lines
    // here.
    ASSERT_EQ(captures->size(), 5u);
    EXPECT_EQ((*captures)[1], std::vector<std::string>{"a\"b"});
    EXPECT_EQ((*captures)[2], std::vector<std::string>{"c"});

    EXPECT_TRUE(ScriptText::match({"set w to make new window", "activate", "return id of w"}, form));
    EXPECT_FALSE(ScriptText::match({"set w to make new window", "activate"}, form));
    EXPECT_FALSE(ScriptText::match({"set w to make new window", "activate", "return id of w", "beep"}, form));
}

TEST(ScriptText, NumbersAreCapturedAsText) {
    auto captures = ScriptText::match({"set w to window id -42"}, {{"set w to window id NUM"}});
    ASSERT_TRUE(captures);
    EXPECT_EQ((*captures)[0][0], "-42");
}

TEST(ScriptText, AnExactLineMatchesOnlyItselfWhateverItsPunctuation) {
    const auto form = ScriptText::exactly({"set b to {0, 0} & (x) * 2", "if a is not \"\\.\" then"});
    EXPECT_TRUE(ScriptText::match({"set b to {0, 0} & (x) * 2", "if a is not \"\\.\" then"}, form));
    // Two spaces stay where the star was, which a pattern reading the star as repetition would
    // accept.
    EXPECT_FALSE(ScriptText::match({"set b to {0, 0} & (x)  2", "if a is not \"\\.\" then"}, form));
    EXPECT_FALSE(ScriptText::match({"set b to {0, 0} & (x) * 2", "if a is not \"\\x\" then"}, form));
    // A dot read as a pattern would match the 1.
    EXPECT_FALSE(ScriptText::match({"return 1"}, {ScriptText::exact("return .")}));
}

}  // namespace
}  // namespace norvale::sim
