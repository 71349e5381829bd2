/*
 * Checks how a script's answer is read once it is a `ScriptValue`: which values have an integer or
 * string reading, what indexing gives, and how an `AEDesc` is converted. The first tests build
 * values with the factories; the descriptor tests pass an `AEDesc` to the constructor and compare
 * the result with a factory-built value, so they rest on `ScriptValue` equality. A reading that
 * doesn't apply is expected to come back empty or missing.
 */
#include "Browsers/ScriptValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

namespace norvale {
namespace {

using List = ScriptValue::List;

TEST(ScriptValue, IntegerReadings) {
    struct Case {
        ScriptValue value;
        std::optional<std::int64_t> expected;
    };
    // Text has to be a whole number from first character to last, so the space in " 42" and the
    // tail of "42a" both rule it out, and digits too large for 64 bits are refused, not clamped.
    // Doubles are cut towards zero: 3.7 gives 3, -3.7 gives -3. The limits are lopsided: -2^63 is
    // exactly INT64_MIN, while 2^63 is one past INT64_MAX.
    const Case cases[] = {
        {ScriptValue::text("42"), 42},
        {ScriptValue::text("+7"), 7},
        {ScriptValue::text("-7"), -7},
        {ScriptValue::text(" 42"), std::nullopt},
        {ScriptValue::text("42a"), std::nullopt},
        {ScriptValue::text(""), std::nullopt},
        {ScriptValue::text("+"), std::nullopt},
        {ScriptValue::text("99999999999999999999"), std::nullopt},
        {ScriptValue::text("9223372036854775807"), INT64_MAX},
        {ScriptValue::number(2.5), 2},
        {ScriptValue::number(3.7), 3},
        {ScriptValue::number(-3.7), -3},
        {ScriptValue::number(-0.5), 0},
        {ScriptValue::number(std::ldexp(1.0, 63)), std::nullopt},
        {ScriptValue::number(-std::ldexp(1.0, 63)), INT64_MIN},
        {ScriptValue::number(std::numeric_limits<double>::infinity()), std::nullopt},
        {ScriptValue::number(std::nan("")), std::nullopt},
        {ScriptValue::boolean(true), std::nullopt},
        {ScriptValue::list({ScriptValue::number(1)}), std::nullopt},
        {ScriptValue::missing(), std::nullopt},
    };
    // The string reading only labels a failure; "?" stands in for values that have none, such as
    // booleans and lists.
    for (const auto& c : cases) EXPECT_EQ(c.value.integer(), c.expected) << c.value.string().value_or("?");
}

TEST(ScriptValue, StringReadings) {
    struct Case {
        ScriptValue value;
        std::optional<std::string> expected;
    };
    // Whole numbers drop the decimal point and negative zero drops its sign. 1e20 is beyond 64-bit
    // integers and reads in exponent form.
    const Case cases[] = {
        {ScriptValue::text("Inbox"), "Inbox"},
        {ScriptValue::number(2.0), "2"},
        {ScriptValue::number(12), "12"},
        {ScriptValue::number(2.5), "2.5"},
        {ScriptValue::number(1.5), "1.5"},
        {ScriptValue::number(0.1), "0.1"},
        {ScriptValue::number(-0.0), "0"},
        {ScriptValue::number(1e20), "1e+20"},
        {ScriptValue::boolean(false), std::nullopt},
        {ScriptValue::list({}), std::nullopt},
        {ScriptValue::missing(), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(c.value.string(), c.expected);
}

TEST(ScriptValue, PositionsPastTheEndOrOfNonListsAreMissing) {
    EXPECT_TRUE(ScriptValue::list({})[0].isMissing());
    // Text isn't indexed by character: position 0 of "abc" is missing, not "a".
    EXPECT_TRUE(ScriptValue::text("abc")[0].isMissing());
    auto list = ScriptValue::list({ScriptValue::text("a"), ScriptValue::text("b")});
    EXPECT_EQ(list[1], ScriptValue::text("b"));
    EXPECT_TRUE(list[2].isMissing());
}

TEST(ScriptValueFromDescriptor, ConvertsByDescriptorType) {
    struct Case {
        const char* name;
        AEDesc descriptor;
        ScriptValue expected;
    };
    // The numeric descriptors all become one kind of number. 4000000000 is above INT32_MAX, so its
    // bytes read as signed would give -294967296. The codes `cwin` and `yes ` become text,
    // trailing space kept, while `msng` becomes a missing value.
    const Case cases[] = {
        {"bool", AEDesc::boolean(true), ScriptValue::boolean(true)},
        {"true", AEDesc::trueValue(), ScriptValue::boolean(true)},
        {"fals", AEDesc::falseValue(), ScriptValue::boolean(false)},
        {"shor", AEDesc::int16(-3), ScriptValue::number(-3)},
        {"long", AEDesc::int32(42), ScriptValue::number(42)},
        {"sing", AEDesc::float32(1.5f), ScriptValue::number(1.5)},
        {"doub", AEDesc::float64(2.25), ScriptValue::number(2.25)},
        {"comp", AEDesc::int64(4294967296LL), ScriptValue::number(4294967296.0)},
        {"magn", AEDesc::uint32(4000000000u), ScriptValue::number(4000000000.0)},
        {"text", AEDesc::text("Inbox"), ScriptValue::text("Inbox")},
        {"missing value", AEDesc::type(fourCharCode("msng")), ScriptValue::missing()},
        {"other type", AEDesc::type(fourCharCode("cwin")), ScriptValue::text("cwin")},
        {"enumerated", AEDesc::enumerated(fourCharCode("yes ")), ScriptValue::text("yes ")},
        {"null", AEDesc::null(), ScriptValue::missing()},
        {"record", AEDesc::record(), ScriptValue::missing()},
        {"unknown bytes", AEDesc::raw(fourCharCode("zzzz"), {1, 2}), ScriptValue::missing()},
    };
    for (const auto& c : cases) EXPECT_EQ(ScriptValue(c.descriptor), c.expected) << c.name;
}

TEST(ScriptValueFromDescriptor, ARectangleBecomesLeftTopRightBottom) {
    // Stored top 10, left 20, bottom 110, right 220.
    ScriptValue bounds(AEDesc::rectangle(10, 20, 110, 220));
    // Each stored pair swaps places: (10, 20) becomes 20, 10 and (110, 220) becomes 220, 110.
    EXPECT_EQ(bounds, ScriptValue::list({ScriptValue::number(20), ScriptValue::number(10), ScriptValue::number(220),
                                         ScriptValue::number(110)}));
}

TEST(ScriptValueFromDescriptor, ARectangleShortOfBytesCountsTheMissingEdgesAsZero) {
    std::int16_t top = -5, left = 7;
    // Five bytes hold top and left whole but only half of bottom and nothing of right, so the last
    // two edges are expected as 0.
    std::vector<std::uint8_t> data(5);
    std::memcpy(data.data(), &top, 2);
    std::memcpy(data.data() + 2, &left, 2);
    ScriptValue bounds(AEDesc::raw(descriptor_type::rectangle, data));
    EXPECT_EQ(bounds, ScriptValue::list({ScriptValue::number(7), ScriptValue::number(-5), ScriptValue::number(0),
                                         ScriptValue::number(0)}));
}

TEST(ScriptValueFromDescriptor, ListsKeepTheirOrderAndConvertEachItem) {
    AEDesc three = AEDesc::list({AEDesc::int32(1), AEDesc::text("two"), AEDesc::list({AEDesc::trueValue()})});
    EXPECT_EQ(ScriptValue(three),
              ScriptValue::list({ScriptValue::number(1), ScriptValue::text("two"),
                                 ScriptValue::list({ScriptValue::boolean(true)})}));
    ScriptValue empty(AEDesc::list());
    // An empty list stays a list, distinct from a missing value. The check stops the test before
    // `items()` is dereferenced.
    ASSERT_TRUE(empty.isList());
    EXPECT_TRUE(empty.items()->empty());
}

}  // namespace
}  // namespace norvale
