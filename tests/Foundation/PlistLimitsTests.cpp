// Property lists from outside that broke the reader: each reproducer kept in the defaults fuzz corpus is
// refused without a crash, and a list that is read can always be written and read back.

#include "Foundation/PlistFile.h"

#include <gtest/gtest.h>

#include "OwnTemporary.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace norvale {
namespace {

std::string reproducer(const std::string& name) {
    std::ifstream stream(std::filesystem::path(NORVALE_SOURCE_DIR) / "fuzz/corpus/defaults" / name, std::ios::binary);
    EXPECT_TRUE(stream) << name;
    return std::string((std::istreambuf_iterator<char>(stream)), {});
}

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
    for (const Case& c : {Case{"nested-30000.bplist", "binary arrays nested 30,000 deep"},
                          Case{"nested-30000.xml", "XML arrays nested 30,000 deep"},
                          Case{"shared-40-levels.bplist", "40 arrays each holding the next twice"},
                          Case{"nul-in-string.xml", "a NUL inside a string"},
                          Case{"nul-in-binary-key.bplist", "a NUL inside a key of the binary form"},
                          Case{"not-utf8-string.xml", "a string that isn't UTF-8"},
                          Case{"not-utf8-key.xml", "a key that isn't UTF-8"}}) {
        auto bytes = reproducer(c.file);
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
        auto once = plist::decode(plist::encode(PlistValue(PlistValue::Date{since}), PlistFormat::binary));
        ASSERT_TRUE(once);
        ASSERT_TRUE(once->date());
        EXPECT_EQ(once->date()->sinceReferenceDate, since);
    }
}

TEST(PlistLimits, NestingAsDeepAsPreferencesGoReadsInBothForms) {
    auto read = plist::decode(nestedXml(100));
    ASSERT_TRUE(read) << read.error().description;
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

TEST(PlistLimits, TextThatCantBeStoredIsNeverWrittenAndTheOldFileStays) {
    auto folder = ownTemporary("plist-limits-test");
    std::filesystem::create_directories(folder);
    auto path = folder / "domain.plist";
    PlistValue kept(PlistValue::Dictionary{{"pins", "kept"}});
    ASSERT_TRUE(plist::writeFile(path, kept));
    for (const PlistValue& value : {PlistValue(PlistValue::Dictionary{{"pins", std::string("a\0b", 3)}}),
                                    PlistValue(PlistValue::Dictionary{{"pins", "caf\xe9"}}),
                                    PlistValue(PlistValue::Dictionary{{"k\xff", true}}),
                                    PlistValue(PlistValue::Dictionary{{"list", PlistValue::Array{"\xc3"}}})}) {
        EXPECT_FALSE(plist::writeFile(path, value));
        auto read = plist::readFile(path);
        ASSERT_TRUE(read);
        EXPECT_EQ(*read, kept);
    }
}

}  // namespace
}  // namespace norvale
