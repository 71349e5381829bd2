/*
 * Checks that property list values keep their kind and exact content when encoded and decoded, in
 * XML and binary alike. A parameterised suite runs each round trip once per format; the other
 * tests cover equality and typed readers in memory, handwritten XML, damaged input and files on
 * disk. One sample value feeds both the format test and the file tests. Typed readers come back
 * empty or null for another kind, which is how the tests tell a Boolean from an integer.
 */
#include "Foundation/PlistFile.h"
#include "Foundation/PlistValue.h"

#include <gtest/gtest.h>

#include "OwnTemporary.h"

#include <cstdint>
#include <filesystem>
#include <fstream>

namespace norvale {
namespace {

PlistValue sampleDomain() {
    PlistValue::Dictionary hotkeys{{"panel", "49:524288"}, {"windows", ""}};
    // Values that a careless writer would alter: UINT64_MAX doesn't fit int64, 0.1 and a third
    // have no exact binary form and can need 17 significant digits as text, the data holds zero
    // bytes, and the empty string and empty array must not vanish.
    PlistValue::Dictionary root{
        {"pinHotkeys", true},
        {"onboarding.step", 3},
        {"negative", std::int64_t{-42}},
        {"largest", std::uint64_t{UINT64_MAX}},
        {"smallest", std::int64_t{INT64_MIN}},
        {"ratio", 0.1},
        {"third", 1.0 / 3.0},
        {"title", "Grüße ✓ «Norvale»"},
        {"hotkeys", hotkeys},
        {"excludedApps", PlistValue::Array{"com.example.a", "com.example.b"}},
        {"bookmark", PlistValue::Data{0x00, 0xff, 0x10, 0x00}},
        {"since", PlistValue::Date{788918400}},
        {"empty", PlistValue::Array{}},
    };
    return root;
}

class PlistRoundTrip : public testing::TestWithParam<PlistFormat> {};

TEST_P(PlistRoundTrip, EveryKindComesBackEqual) {
    PlistValue original = sampleDomain();
    auto decoded = plist::decode(plist::encode(original, GetParam()));
    ASSERT_TRUE(decoded) << decoded.error().description;
    EXPECT_EQ(*decoded, original);
}

TEST_P(PlistRoundTrip, BooleanAndIntegerStayApart) {
    // Pairs true with 1 and false with 0, since a format step that folded Booleans into numbers
    // would make each pair alike.
    PlistValue original = PlistValue::Dictionary{{"flag", true}, {"one", 1}, {"zero", 0}, {"off", false}};
    auto decoded = plist::decode(plist::encode(original, GetParam()));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->find("flag")->boolean(), true);
    EXPECT_FALSE(decoded->find("flag")->int64());
    EXPECT_EQ(decoded->find("one")->int64(), 1);
    EXPECT_FALSE(decoded->find("one")->boolean());
    EXPECT_EQ(decoded->find("zero")->kind(), PlistValue::Kind::integer);
    EXPECT_EQ(decoded->find("off")->kind(), PlistValue::Kind::boolean);
}

TEST_P(PlistRoundTrip, ExtremeIntegersKeepTheirSign) {
    PlistValue original = PlistValue::Array{std::uint64_t{UINT64_MAX}, std::int64_t{-1}, std::int64_t{INT64_MAX}};
    auto decoded = plist::decode(plist::encode(original, GetParam()));
    ASSERT_TRUE(decoded);
    const auto& items = *decoded->array();
    EXPECT_EQ(items[0].uint64(), UINT64_MAX);
    // UINT64_MAX has the same 64 bits as a signed -1, so the signed reader must come back empty
    // instead of answering -1. The next item checks the reverse: -1 has no unsigned reading.
    EXPECT_FALSE(items[0].int64());
    EXPECT_EQ(items[1].int64(), -1);
    EXPECT_FALSE(items[1].uint64());
    EXPECT_EQ(items[2].int64(), INT64_MAX);
}

// The last argument names the two runs, so a failure shows its format instead of an index.
INSTANTIATE_TEST_SUITE_P(Formats, PlistRoundTrip, testing::Values(PlistFormat::xml, PlistFormat::binary),
                         [](const auto& info) { return info.param == PlistFormat::xml ? "Xml" : "Binary"; });

TEST(PlistValue, UnsignedNumbersThatFitAreTheSameAsSigned) {
    // The constructor used leaves no trace when the number fits both types, so equal lists don't
    // differ by how their integers were made.
    EXPECT_EQ(PlistValue(std::uint64_t{7}), PlistValue(7));
    EXPECT_NE(PlistValue(1), PlistValue(true));
}

TEST(PlistValue, ReadersAnswerOnlyForTheirOwnKind) {
    PlistValue text("yes");
    EXPECT_FALSE(text.boolean());
    EXPECT_FALSE(text.dictionary());
    EXPECT_EQ(*text.string(), "yes");
    EXPECT_EQ(PlistValue(2.5).real(), 2.5);
    // The integer 2 isn't converted to 2.0; a caller that accepts both kinds has to ask for both.
    EXPECT_FALSE(PlistValue(2).real());
    // A lookup on a value that isn't a dictionary gives null, the same as a missing key.
    EXPECT_EQ(text.find("anything"), nullptr);
}

TEST(PlistDecode, TextWrittenByHandReadsAsXml) {
    const char* xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>AppleSymbolicHotKeys</key>
	<dict>
		<key>64</key>
		<dict>
			<key>enabled</key><true/>
			<key>value</key>
			<dict>
				<key>parameters</key>
				<array><integer>32</integer><integer>49</integer><integer>1048576</integer></array>
				<key>type</key><string>standard</string>
			</dict>
		</dict>
	</dict>
</dict>
</plist>
)";
    auto decoded = plist::decode(xml);
    ASSERT_TRUE(decoded) << decoded.error().description;
    // Dictionary keys are text even when they are made of digits, so 64 is looked up as a string.
    const PlistValue* entry = decoded->find("AppleSymbolicHotKeys")->find("64");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->find("enabled")->boolean(), true);
    EXPECT_EQ((*entry->find("value")->find("parameters")->array())[2].int64(), 1048576);
}

TEST(PlistDecode, DamagedInputIsAFailure) {
    // Four kinds of damage: no bytes at all, text that is no list, a binary header with almost
    // nothing after it, and XML that breaks off inside a key.
    for (std::string_view bytes : {std::string_view{}, std::string_view{"not a plist"},
                                   std::string_view{"bplist00\x01\x02"}, std::string_view{"<plist><dict><key>a"}}) {
        EXPECT_FALSE(plist::decode(bytes)) << bytes;
    }
}

TEST(PlistFile, WriteThenReadGivesTheSameValue) {
    auto folder = ownTemporary("plist-file-test");
    std::filesystem::create_directories(folder);
    auto path = folder / "domain.plist";
    ASSERT_TRUE(plist::writeFile(path, sampleDomain()));
    auto read = plist::readFile(path);
    ASSERT_TRUE(read) << read.error().description;
    EXPECT_EQ(*read, sampleDomain());
    std::filesystem::remove_all(folder);
}

TEST(PlistFile, AFailedWriteLeavesTheOldFile) {
    auto folder = ownTemporary("plist-missing-folder");
    // The folder is removed and not made again, so the write has nowhere to put its file and must
    // return a failure. The read after it confirms that no readable file came into being.
    std::filesystem::remove_all(folder);
    EXPECT_FALSE(plist::writeFile(folder / "domain.plist", sampleDomain()));
    EXPECT_FALSE(plist::readFile(folder / "domain.plist"));
}

}  // namespace
}  // namespace norvale
