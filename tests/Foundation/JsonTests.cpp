/*
 * Checks JSON handling from text to value, from value to typed reads, and back to text. Failures
 * travel as values: parsing and writing yield a result that tests false, while a typed read yields
 * an empty optional for a wrong type or a number out of range. The range cases run through one
 * parameterised suite, so each text is held against three integer readers at once. The writer
 * cases fix the exact bytes of the pretty and compact forms, then both forms are read back and
 * compared with the starting value.
 */
#include "Foundation/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace norvale {
namespace {

TEST(Json, ParseFailureIsAValue) {
    EXPECT_FALSE(json::parse("{\"a\": }"));
    EXPECT_FALSE(json::parse("[1, 2] trailing"));
    // The byte 0xFF can't occur in UTF-8, so the text is refused although its quotes match.
    EXPECT_FALSE(json::parse("\"\xff\""));
    EXPECT_FALSE(json::parse(""));
    EXPECT_FALSE(json::parse("{").error().description.empty());
}

TEST(Json, KeepsBooleansIntegersDoublesAndStringsApart) {
    auto value = json::parse(R"({"b": true, "i": 1, "d": 1.0, "s": "1"})").value();
    EXPECT_TRUE(value["b"].is_boolean());
    EXPECT_TRUE(value["i"].is_number_integer());
    EXPECT_TRUE(value["d"].is_number_float());
    EXPECT_TRUE(value["s"].is_string());
}

// One JSON text and what each integer reader should make of it. An empty optional means that the
// reader refuses the value instead of wrapping or clamping it.
struct RangeCase {
    std::string text;
    std::optional<std::int32_t> int32;
    std::optional<std::uint32_t> uint32;
    std::optional<std::int64_t> int64;
};

class JsonRangeTest : public testing::TestWithParam<RangeCase> {};

TEST_P(JsonRangeTest, ReadsIntegersOnlyWithinRange) {
    auto value = json::parse(GetParam().text).value();
    EXPECT_EQ(json::int32(value), GetParam().int32) << GetParam().text;
    EXPECT_EQ(json::uint32(value), GetParam().uint32) << GetParam().text;
    EXPECT_EQ(json::int64(value), GetParam().int64) << GetParam().text;
}

// The numbers straddle the limits. 2147483648 is one past the int32 maximum, so only uint32 and
// int64 answer; 4294967296 leaves int64 alone; 9223372036854775808 is 2^63 and leaves none. 1.0 is
// refused although it is whole, because it parses as a floating-point number.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonRangeTest,
    testing::Values(RangeCase{"2147483647", 2147483647, 2147483647u, 2147483647},
                    RangeCase{"2147483648", std::nullopt, 2147483648u, 2147483648},
                    RangeCase{"-2147483648", std::numeric_limits<std::int32_t>::min(), std::nullopt, -2147483648LL},
                    RangeCase{"-2147483649", std::nullopt, std::nullopt, -2147483649LL},
                    RangeCase{"4294967295", std::nullopt, 4294967295u, 4294967295LL},
                    RangeCase{"4294967296", std::nullopt, std::nullopt, 4294967296LL},
                    RangeCase{"9223372036854775807", std::nullopt, std::nullopt, std::numeric_limits<std::int64_t>::max()},
                    RangeCase{"9223372036854775808", std::nullopt, std::nullopt, std::nullopt},
                    RangeCase{"-1", -1, std::nullopt, -1},
                    RangeCase{"true", std::nullopt, std::nullopt, std::nullopt},
                    RangeCase{"1.0", std::nullopt, std::nullopt, std::nullopt},
                    RangeCase{"1.5", std::nullopt, std::nullopt, std::nullopt},
                    RangeCase{"\"7\"", std::nullopt, std::nullopt, std::nullopt},
                    RangeCase{"null", std::nullopt, std::nullopt, std::nullopt}));

TEST(Json, MemberTreatsNullAsAbsent) {
    auto value = json::parse(R"({"frame": null, "name": "x"})").value();
    EXPECT_EQ(json::member(value, "frame"), nullptr);
    EXPECT_EQ(json::member(value, "missing"), nullptr);
    // Asserted, because the next line dereferences the pointer, and a null one would crash the
    // test program instead of failing this test.
    ASSERT_NE(json::member(value, "name"), nullptr);
    EXPECT_EQ(json::string(*json::member(value, "name")), "x");
    EXPECT_EQ(json::member(json::parse("[1]").value(), "name"), nullptr);
}

TEST(Json, TypedReadsRefuseOtherTypes) {
    EXPECT_EQ(json::boolean(Json(1)), std::nullopt);
    // An empty optional doesn't equal false, so this also shows that a false that was read stays
    // distinct from nothing read.
    EXPECT_EQ(json::boolean(Json(false)), false);
    EXPECT_EQ(json::string(Json(1)), std::nullopt);
    // A Boolean isn't taken for 1 here, while the integer 3 below is widened to 3.0.
    EXPECT_EQ(json::number(Json(true)), std::nullopt);
    EXPECT_EQ(json::number(Json(3)), 3.0);
    EXPECT_EQ(json::number(Json(2.5)), 2.5);
}

TEST(Json, PrettyWriterSortsKeysIndentsByTwoAndEscapesSlashes) {
    Json value = Json::array({Json::object({
        {"tabs", Json::array({Json::object({{"url", "https://a.test/x"}, {"title", "A \"quoted\"\ttitle"}})})},
        {"name", "Work"},
        {"frame", Json::array({Json::array({0.0, 25.5}), Json::array({1280.0, 800.0})})},
        {"activeIndex", 0},
        {"empty", Json::array()},
        {"none", Json::object()},
        {"flag", true},
        {"gone", nullptr},
    })});
    // Compared to the byte: a space on both sides of each colon, empty containers closed on their
    // own line, 0.0 and 1280.0 without a fraction, and no line feed after the last bracket.
    const char* expected = R"([
  {
    "activeIndex" : 0,
    "empty" : [],
    "flag" : true,
    "frame" : [
      [
        0,
        25.5
      ],
      [
        1280,
        800
      ]
    ],
    "gone" : null,
    "name" : "Work",
    "none" : {},
    "tabs" : [
      {
        "title" : "A \"quoted\"\ttitle",
        "url" : "https:\/\/a.test\/x"
      }
    ]
  }
])";
    EXPECT_EQ(json::pretty(value).value(), expected);
}

TEST(Json, CompactWriterHasNoWhiteSpace) {
    Json value = Json::object({{"url", "a/b"}, {"list", Json::array({1, -2, 0.5})}, {"text", "é\u0001"}});
    // The accented letter passes through as UTF-8, but U+0001 must be escaped, since a JSON string
    // can't hold a raw control character.
    EXPECT_EQ(json::compact(value).value(), "{\"list\":[1,-2,0.5],\"text\":\"é\\u0001\",\"url\":\"a\\/b\"}");
}

TEST(Json, WrittenTextReadsBackToTheSameValue) {
    // The value of c is the smallest int64. Its magnitude, 2^63, doesn't fit int64, so a writer
    // that negated it before printing the digits would fail here.
    Json value = json::parse(R"({"a": [1, 2.25, "x/y", {"b": false}], "c": -9223372036854775808})").value();
    EXPECT_EQ(json::parse(json::pretty(value).value()).value(), value);
    EXPECT_EQ(json::parse(json::compact(value).value()).value(), value);
}

TEST(Json, WritersRefuseWhatJsonCannotHold) {
    EXPECT_FALSE(json::pretty(Json(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_FALSE(json::compact(Json(std::numeric_limits<double>::infinity())));
    EXPECT_FALSE(json::compact(Json("bad \xff text")));
}

TEST(Json, PlainValuesBecomePropertyListValuesOfTheirOwnKind) {
    struct Case {
        const char* json;
        std::optional<PlistValue> value;
    };
    // 18446744073709551615 is 2^64 - 1, past the int64 range, and is expected as a double, not as
    // an unsigned integer. Null, arrays and objects have no plain counterpart and give an empty
    // optional.
    const std::vector<Case> cases{
        {"true", PlistValue(true)},
        {"0", PlistValue(0)},
        {"-12", PlistValue(-12)},
        {"2.5", PlistValue(2.5)},
        {"18446744073709551615", PlistValue(18446744073709551615.0)},
        {"\"text\"", PlistValue("text")},
        {"null", std::nullopt},
        {"[1]", std::nullopt},
        {"{}", std::nullopt},
    };
    // The parse result is dereferenced unchecked, so each text in the table has to be valid JSON.
    for (const auto& c : cases) EXPECT_EQ(json::plistValue(*json::parse(c.json)), c.value) << c.json;
}

}  // namespace
}  // namespace norvale
