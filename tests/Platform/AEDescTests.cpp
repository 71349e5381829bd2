/*
 * Pins how AEDesc stores values and hands them back: scalars as raw bytes, lists numbered from
 * one, records keyed by four-character codes, and the coercions between kinds. Descriptors are
 * built with the static factories and read through the accessors. A reading that cannot be made
 * comes back empty, or as a null pointer from param(), and not as a default value.
 */
#include "Platform/AEDesc.h"

#include <gtest/gtest.h>

#include <cstring>

namespace norvale {
namespace {

namespace dt = descriptor_type;

TEST(AEDesc, ScalarsCarryTheirBytesInMachineOrder) {
    std::int32_t value = 0;
    AEDesc desc = AEDesc::int32(0x01020304);
    ASSERT_EQ(desc.data().size(), 4u);
    // Copying into an integer of the host gives the same number only if the bytes were stored in
    // the host's own order; a fixed big-endian layout would fail on a little-endian machine.
    std::memcpy(&value, desc.data().data(), 4);
    EXPECT_EQ(value, 0x01020304);
    EXPECT_EQ(AEDesc::int64(1).data().size(), 8u);
    EXPECT_EQ(AEDesc::int16(1).data().size(), 2u);
    EXPECT_EQ(AEDesc::rectangle(1, 2, 3, 4).data().size(), 8u);
    // True is told by the descriptor's type alone and carries no bytes.
    EXPECT_TRUE(AEDesc::trueValue().data().empty());
}

TEST(AEDesc, ListsCountTheirItemsFromOne) {
    AEDesc list = AEDesc::list({AEDesc::text("a"), AEDesc::text("b")});
    EXPECT_EQ(list.count(), 2u);
    EXPECT_EQ(list.item(1), AEDesc::text("a"));
    EXPECT_EQ(list.item(2), AEDesc::text("b"));
    // Zero is not a way to name the first item, and -1 does not count from the end.
    EXPECT_FALSE(list.item(0));
    EXPECT_FALSE(list.item(3));
    EXPECT_FALSE(list.item(-1));
}

TEST(AEDesc, PuttingAKeywordAgainReplacesItsValueInPlace) {
    AEDesc record = AEDesc::record();
    record.put(fourCharCode("want"), AEDesc::type(fourCharCode("cwin")));
    record.put(fourCharCode("form"), AEDesc::enumerated(fourCharCode("indx")));
    record.put(fourCharCode("want"), AEDesc::type(fourCharCode("CrTb")));
    // Removing and appending would give form, want; appending alone would list want twice.
    EXPECT_EQ(record.keywords(), (std::vector<FourCharCode>{fourCharCode("want"), fourCharCode("form")}));
    EXPECT_EQ(record.param(fourCharCode("want"))->typeCodeValue(), fourCharCode("CrTb"));
    EXPECT_EQ(record.param(fourCharCode("seld")), nullptr);
}

TEST(AEDesc, ARecordCoercesToAnObjectSpecifierKeepingItsParameters) {
    AEDesc record = reply::record({{fourCharCode("want"), AEDesc::type(fourCharCode("cwin"))}});
    auto specifier = record.coerced(dt::objectSpecifier);
    ASSERT_TRUE(specifier);
    EXPECT_EQ(specifier->descriptorType(), dt::objectSpecifier);
    EXPECT_EQ(specifier->param(fourCharCode("want"))->typeCodeValue(), fourCharCode("cwin"));
    EXPECT_FALSE(AEDesc::text("x").coerced(dt::objectSpecifier));
}

TEST(AEDesc, ReadingsFollowTheSystemsCoercions) {
    struct Case {
        const char* name;
        AEDesc desc;
        std::optional<std::int32_t> int32;
        std::optional<std::string> string;
    };
    // A number keeps its text even where it has no int32 reading: 3000000000 is above 2147483647,
    // so it is refused rather than wrapped. A double converts only when whole, and 3.0 prints as
    // "3". Two bytes under a four-byte type give neither reading.
    const Case cases[] = {
        {"long", AEDesc::int32(-7), -7, "-7"},
        {"shor", AEDesc::int16(12), 12, "12"},
        {"whole doub", AEDesc::float64(3.0), 3, "3"},
        {"fraction", AEDesc::float64(2.5), std::nullopt, "2.5"},
        {"comp past 32 bits", AEDesc::int64(1LL << 40), std::nullopt, "1099511627776"},
        {"magn past 31 bits", AEDesc::uint32(3000000000u), std::nullopt, "3000000000"},
        {"text", AEDesc::text("Inbox"), std::nullopt, "Inbox"},
        {"type", AEDesc::type(fourCharCode("cwin")), std::nullopt, "cwin"},
        {"null", AEDesc::null(), std::nullopt, std::nullopt},
        {"short data", AEDesc::raw(dt::int32, {1, 2}), std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.desc.int32Value(), c.int32) << c.name;
        EXPECT_EQ(c.desc.stringValue(), c.string) << c.name;
    }
}

TEST(AEDesc, FourCharTextGivesTheCodesBytesHighestFirst) {
    EXPECT_EQ(fourCharText(fourCharCode("core")), "core");
    // The trailing spaces are part of the code and must not be trimmed.
    EXPECT_EQ(fourCharText(fourCharCode("ID  ")), "ID  ");
}

}  // namespace
}  // namespace norvale
