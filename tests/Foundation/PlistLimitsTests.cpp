// Property lists from outside that broke the reader: each reproducer kept in the defaults fuzz corpus is
// refused without a crash, and a list that is read can always be written and read back.

#include "Foundation/PlistFile.h"
#include "Foundation/PlistShape.h"

#include <gtest/gtest.h>

#include "OwnTemporary.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace norvale {
namespace {

// Reads a corpus file byte for byte; binary mode keeps line ends as they are. A file that can't be
// opened fails the test by name but still returns an empty string, so the caller goes on running.
std::string reproducer(const std::string& name) {
    std::ifstream stream(std::filesystem::path(NORVALE_SOURCE_DIR) / "fuzz/corpus/defaults" / name, std::ios::binary);
    EXPECT_TRUE(stream) << name;
    return std::string((std::istreambuf_iterator<char>(stream)), {});
}

// Wraps one string in as many arrays as asked, each the only element of the one around it: a depth
// of 2 gives an array holding an array holding the string.
std::string nestedXml(int depth) {
    std::string xml = "<plist version=\"1.0\">";
    for (int i = 0; i < depth; ++i) xml += "<array>";
    xml += "<string>bottom</string>";
    for (int i = 0; i < depth; ++i) xml += "</array>";
    return xml + "</plist>";
}

TEST(PlistLimits, ListsThatBrokeTheReaderAreRefused) {
    struct Case {
        const char* file;
        const char* what;
    };
    // A binary list refers to its objects by number, so a small file can stand for a huge tree: 40
    // arrays that each hold the next twice unfold to the order of 2^40 values. Counting the stored
    // objects alone wouldn't catch that.
    for (const Case& c : {Case{"nested-30000.bplist", "binary arrays nested 30,000 deep"},
                          Case{"nested-30000.xml", "XML arrays nested 30,000 deep"},
                          Case{"shared-40-levels.bplist", "40 arrays each holding the next twice"},
                          Case{"shared-arrays-expanding-to-131071-values.bplist",
                               "arrays shared until 131,071 values, ten seconds to read"},
                          Case{"nul-in-string.xml", "a NUL inside a string"},
                          Case{"nul-in-binary-key.bplist", "a NUL inside a key of the binary form"},
                          Case{"not-utf8-string.xml", "a string that isn't UTF-8"},
                          Case{"not-utf8-key.xml", "a key that isn't UTF-8"}}) {
        auto bytes = reproducer(c.file);
        // Empty input is refused as well, so a missing or empty corpus file would otherwise
        // satisfy the next check for the wrong reason.
        ASSERT_FALSE(bytes.empty()) << c.what;
        auto read = plist::decode(bytes);
        ASSERT_FALSE(read) << c.what;
        EXPECT_FALSE(read.error().description.empty()) << c.what;
    }
}

TEST(PlistLimits, DatesReadBackExactlyAsWritten) {
    // A binary date a microsecond finer than whole microseconds, which a write once cut off.
    auto read = plist::decode(reproducer("date-losing-a-microsecond.bplist"));
    ASSERT_TRUE(read) << read.error().description;
    auto back = plist::decode(plist::encode(*read, PlistFormat::binary));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, *read);
    // Before 2001 a fraction of a second kept its sign only by chance.
    for (double since : {0.000001, 788918400.000000954, 1670407.707027, -0.5, -1.25, -3e9, 12.999999}) {
        // The binary form holds a date as a double counting seconds from the start of 2001, so
        // negative values are earlier moments and an exact comparison is fair. Near 788918400
        // neighbouring doubles lie 2^-23 apart, about 0.00000012, so a fraction such as
        // 0.000000954 survives only if the write doesn't round to whole microseconds.
        auto once = plist::decode(plist::encode(PlistValue(PlistValue::Date{since}), PlistFormat::binary));
        ASSERT_TRUE(once);
        ASSERT_TRUE(once->date());
        EXPECT_EQ(once->date()->sinceReferenceDate, since);
    }
}

TEST(PlistLimits, NestingAsDeepAsPreferencesGoReadsInBothForms) {
    // A depth of 100 must be read and one of 30,000 refused; these tests leave the exact limit
    // between them open.
    auto read = plist::decode(nestedXml(100));
    ASSERT_TRUE(read) << read.error().description;
    // Points into the tree that read owns and moves one array inward per step, so after 100 steps
    // it stands on the string. Each level is asserted to be an array before front() is called on
    // it.
    const PlistValue* level = &*read;
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(level->array()) << i;
        level = &level->array()->front();
    }
    EXPECT_EQ(*level->string(), "bottom");
    auto binary = plist::decode(plist::encode(*read, PlistFormat::binary));
    ASSERT_TRUE(binary);
    EXPECT_EQ(*binary, *read);
}

// The writer stores equal values once; the reader counts every place they stand. Both keep to the same
// limits: whatever the writer takes reads back, and what it refuses the reader would have refused.
TEST(PlistLimits, TheWriterAndTheReaderAgreeOnHowLargeAListMayBe) {
    // 1 << 20 is 1,048,576 bytes. The byte limit divided by this size rounds down, so that many
    // copies stay within the limit and one more goes past it.
    const std::string longText(1 << 20, 'a');
    struct Case {
        const char* what;
        PlistValue value;
        bool fits;
    };
    // An array of n Booleans counts as n + 1 values, itself included, so kMaxValues - 1 elements
    // fit exactly and kMaxValues elements are one too many.
    const Case cases[] = {
        {"17,000 equal Booleans", PlistValue(PlistValue::Array(17000, PlistValue(true))), true},
        {"every value but the array itself at the limit",
         PlistValue(PlistValue::Array(plist::kMaxValues - 1, PlistValue(true))), true},
        {"one value past the limit", PlistValue(PlistValue::Array(plist::kMaxValues, PlistValue(true))), false},
        {"a long text shared up to the byte limit",
         PlistValue(PlistValue::Array(plist::kMaxBytes / longText.size(), PlistValue(longText))), true},
        {"one more copy of it", PlistValue(PlistValue::Array(plist::kMaxBytes / longText.size() + 1, PlistValue(longText))),
         false},
        {"keys count as values",
         [] {
             // Each member counts twice, once for its key and once for its value. With an even
             // kMaxValues the members alone reach the limit, and the dictionary itself goes one
             // past it.
             PlistValue::Dictionary members;
             for (std::uint64_t i = 0; i < plist::kMaxValues / 2; ++i) members.emplace(std::to_string(i), true);
             return PlistValue(std::move(members));
         }(),
         false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(!plist::sizeFault(c.value), c.fits) << c.what;
        // Done whatever sizeFault answered, so that the writer's check and the reader's verdict
        // are both held to the same expectation.
        const std::string binary = plist::encode(c.value, PlistFormat::binary);
        auto read = plist::decode(binary);
        EXPECT_EQ(read.has_value(), c.fits) << c.what;
        if (read) {
            EXPECT_EQ(*read, c.value) << c.what;
        }
    }
}

TEST(PlistLimits, AnXmlListOfTooManyValuesIsRefusedBeforeItIsRead) {
    auto list = [](std::uint64_t keys) {
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>";
        for (std::uint64_t i = 0; i < keys; ++i) xml += "<key>k" + std::to_string(i) + "</key><true/>";
        return xml + "</dict></plist>";
    };
    // The dictionary, then a key and a value each.
    const std::uint64_t fitting = (plist::kMaxValues - 1) / 2;
    auto read = plist::decode(list(fitting));
    ASSERT_TRUE(read) << read.error().description;
    EXPECT_EQ(read->dictionary()->size(), fitting);
    // One more pair passes the limit whether it is odd or even: were it 100, fitting would be 49,
    // giving 99 values above and 101 here.
    auto refused = plist::decode(list(fitting + 1));
    ASSERT_FALSE(refused);
    // The wording is checked so that the refusal is known to come from the count and not from some
    // other fault in the XML.
    EXPECT_NE(refused.error().description.find("values"), std::string::npos) << refused.error().description;
}

TEST(PlistLimits, AListTheReaderWouldRefuseIsNeverWrittenAndTheOldFileStays) {
    auto folder = ownTemporary("plist-limits-size-test");
    std::filesystem::create_directories(folder);
    auto path = folder / "domain.plist";
    PlistValue kept(PlistValue::Dictionary{{"pins", "kept"}});
    ASSERT_TRUE(plist::writeFile(path, kept));
    // The Booleans alone reach the limit; the array, its key and the dictionary bring the count to
    // kMaxValues + 3.
    auto refused = plist::writeFile(
        path, PlistValue(PlistValue::Dictionary{{"flags", PlistValue::Array(plist::kMaxValues, PlistValue(true))}}));
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().description.find("values"), std::string::npos) << refused.error().description;
    // A writer that emptied the file before checking the new value would have lost this content.
    EXPECT_EQ(*plist::readFile(path), kept);
}

TEST(PlistLimits, TextThatCantBeStoredIsNeverWrittenAndTheOldFileStays) {
    auto folder = ownTemporary("plist-limits-test");
    std::filesystem::create_directories(folder);
    auto path = folder / "domain.plist";
    PlistValue kept(PlistValue::Dictionary{{"pins", "kept"}});
    ASSERT_TRUE(plist::writeFile(path, kept));
    // Bad text in four places: a NUL within a string, built with its length so that it isn't cut
    // there; a lone 0xE9, which starts a UTF-8 sequence that never follows; 0xFF in a key; and
    // half a sequence in a nested array.
    for (const PlistValue& value : {PlistValue(PlistValue::Dictionary{{"pins", std::string("a\0b", 3)}}),
                                    PlistValue(PlistValue::Dictionary{{"pins", "caf\xe9"}}),
                                    PlistValue(PlistValue::Dictionary{{"k\xff", true}}),
                                    PlistValue(PlistValue::Dictionary{{"list", PlistValue::Array{"\xc3"}}})}) {
        EXPECT_FALSE(plist::writeFile(path, value));
        // Read after each attempt, not once at the end, so a failure shows up in the round whose
        // value disturbed the file.
        auto read = plist::readFile(path);
        ASSERT_TRUE(read);
        EXPECT_EQ(*read, kept);
    }
}

}  // namespace
}  // namespace norvale
