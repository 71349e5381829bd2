/*
 * Checks the descriptors that `Specifier` builds to address objects in a scripted application. A
 * specifier is built from the application outwards, but its descriptor is read from the outside
 * in: the outermost level is the object asked for, and each `from` leads to its container until
 * the null descriptor of the application. `levelOf` takes one level apart and `fromOf` steps to
 * the next. Other tests cover the two conversions underneath, text to four-character code and
 * identifier to typed value.
 */
#include "Browsers/Specifier.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace norvale {
namespace {

namespace dt = descriptor_type;

// The parts of one object specifier level.
struct Level {
    // The code of the class of object wanted.
    FourCharCode want;
    // How `seld` picks the object: by property, by ID or by index.
    FourCharCode form;
    // The selecting value itself, held as a copy, so a `Level` may outlive the descriptor it was
    // read from, as it does where tests pass a temporary.
    AEDesc seld;
};

Level levelOf(const AEDesc& desc) {
    EXPECT_EQ(desc.descriptorType(), dt::objectSpecifier);
    const AEDesc* want = desc.param(fourCharCode("want"));
    const AEDesc* form = desc.param(fourCharCode("form"));
    const AEDesc* seld = desc.param(fourCharCode("seld"));
    EXPECT_TRUE(want && form && seld && desc.param(fourCharCode("from")));
    // The expectations above record a failure but don't stop, so a missing part returns an empty
    // level before it can be dereferenced.
    if (!want || !form || !seld) return {};
    EXPECT_EQ(want->descriptorType(), dt::type);
    EXPECT_EQ(form->descriptorType(), dt::enumerated);
    return {want->typeCodeValue().value_or(0), form->typeCodeValue().value_or(0), *seld};
}

// Needs a descriptor that has a `from`, since the pointer is followed unchecked. The result is a
// reference, so the outer descriptor has to stay alive while a test walks inwards.
const AEDesc& fromOf(const AEDesc& desc) { return *desc.param(fourCharCode("from")); }

TEST(FourCharCode, IsBuiltBigEndianFromTheFirstFourBytes) {
    struct Case {
        std::string text;
        FourCharCode code;
    };
    // Short text isn't padded: "ab" gives 0x6162, so codes such as "URL " must spell out their
    // spaces.
    const Case cases[] = {
        {"core", 0x636F7265},
        {"URL ", 0x55524C20},
        {"ab", 0x6162},
        {"", 0},
        {"cwindow", fourCharCode("cwin")},
        // Non-ASCII characters take two or more bytes each: only the first four bytes count, so the
        // code never passes 32 bits.
        {"\xC3\xA9t\xC3\xA9", 0xC3A974C3},
        {"\xE6\x97\xA5\xE6\x9C\xAC", 0xE697A5E6},
        {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80", 0xF09F9880},
    };
    for (const auto& c : cases) EXPECT_EQ(fourCharCode(c.text), c.code) << c.text;
}

TEST(Specifier, AppAloneIsTheNullDescriptor) {
    AEDesc desc = Specifier::app().descriptor();
    EXPECT_EQ(desc.descriptorType(), dt::null);
    EXPECT_FALSE(desc.isRecordLike());
}

TEST(Specifier, TheAddressOfATabInAWindowNestsThreeObjectSpecifiersInTheApplication) {
    auto window = Specifier::id("cwin", "3", Specifier::app());
    auto tab = Specifier::id("CrTb", "7", window);
    // The property is the outermost level, the tab sits in its `from`, and the window in the
    // tab's.
    AEDesc url = Specifier::property("URL ", tab).descriptor();

    Level property = levelOf(url);
    EXPECT_EQ(property.want, fourCharCode("prop"));
    EXPECT_EQ(property.form, fourCharCode("prop"));
    EXPECT_EQ(property.seld, AEDesc::type(fourCharCode("URL ")));

    const AEDesc& tabDesc = fromOf(url);
    Level tabLevel = levelOf(tabDesc);
    EXPECT_EQ(tabLevel.want, fourCharCode("CrTb"));
    EXPECT_EQ(tabLevel.form, fourCharCode("ID  "));
    // The identifier was given as the text "7" but travels as a 32-bit integer, because digits are
    // converted as the `SpecifierValue` tests below describe.
    EXPECT_EQ(tabLevel.seld, AEDesc::int32(7));

    const AEDesc& windowDesc = fromOf(tabDesc);
    Level windowLevel = levelOf(windowDesc);
    EXPECT_EQ(windowLevel.want, fourCharCode("cwin"));
    EXPECT_EQ(windowLevel.form, fourCharCode("ID  "));
    EXPECT_EQ(windowLevel.seld, AEDesc::int32(3));

    EXPECT_EQ(fromOf(windowDesc).descriptorType(), dt::null);
}

TEST(Specifier, EveryCarriesTheAbsoluteOrdinalAllWithIndexForm) {
    AEDesc desc = Specifier::every("cwin", Specifier::app()).descriptor();
    Level level = levelOf(desc);
    EXPECT_EQ(level.want, fourCharCode("cwin"));
    EXPECT_EQ(level.form, fourCharCode("indx"));
    EXPECT_EQ(level.seld.descriptorType(), dt::absoluteOrdinal);
    EXPECT_EQ(level.seld.typeCodeValue(), fourCharCode("all "));
    // The ordinal's bytes are the code in the machine's byte order.
    FourCharCode raw = 0;
    // The size is settled first so that the copy below can't read past the data.
    ASSERT_EQ(level.seld.data().size(), 4u);
    std::memcpy(&raw, level.seld.data().data(), 4);
    EXPECT_EQ(raw, fourCharCode("all "));
}

TEST(Specifier, IndexCarriesItsPositionAsA32BitInteger) {
    Level level = levelOf(Specifier::index("cwin", 1, Specifier::app()).descriptor());
    EXPECT_EQ(level.form, fourCharCode("indx"));
    EXPECT_EQ(level.seld, AEDesc::int32(1));
}

TEST(Specifier, AClassTextLongerThanFourCharactersUsesItsFirstFour) {
    Level level = levelOf(Specifier::every("cwinXYZ", Specifier::app()).descriptor());
    EXPECT_EQ(level.want, fourCharCode("cwin"));
}

TEST(SpecifierValue, PicksTheNarrowestIntegerTypeOrText) {
    struct Case {
        std::string identifier;
        AEDesc expected;
    };
    // The cases sit on both sides of each limit: 2147483647 is the last 32-bit value and
    // 2147483648 the first to need 64 bits, while 9223372036854775808 fits neither and stays text.
    // A leading plus is accepted and dropped, so "+12" is 12; a space or a stray letter keeps the
    // whole identifier as text.
    const Case cases[] = {
        {"2147483647", AEDesc::int32(2147483647)},
        {"-2147483648", AEDesc::int32(INT32_MIN)},
        {"2147483648", AEDesc::int64(2147483648LL)},
        {"-2147483649", AEDesc::int64(-2147483649LL)},
        {"9223372036854775807", AEDesc::int64(INT64_MAX)},
        {"-9223372036854775808", AEDesc::int64(INT64_MIN)},
        {"9223372036854775808", AEDesc::text("9223372036854775808")},
        {"-5", AEDesc::int32(-5)},
        {"+12", AEDesc::int32(12)},
        {"12ab", AEDesc::text("12ab")},
        {"+", AEDesc::text("+")},
        {"", AEDesc::text("")},
        {" 7", AEDesc::text(" 7")},
        {"ABC-123", AEDesc::text("ABC-123")},
    };
    for (const auto& c : cases) EXPECT_EQ(Specifier::value(c.identifier), c.expected) << c.identifier;
}

TEST(SpecifierValue, A64BitIdentifierCarriesItsEightBytesInMachineOrder) {
    // 2^32 has a single set bit, in the upper half, so taking only the low four bytes would give
    // 0, and swapped bytes would give 16777216.
    AEDesc desc = Specifier::value("4294967296");
    ASSERT_EQ(desc.descriptorType(), dt::int64);
    std::int64_t raw = 0;
    ASSERT_EQ(desc.data().size(), 8u);
    std::memcpy(&raw, desc.data().data(), 8);
    EXPECT_EQ(raw, 4294967296LL);
}

}  // namespace
}  // namespace norvale
