/*
 * Checks how the simulated preference store keeps its domains in memory and as property list files
 * under Library/Preferences in the fixture's home folder. A second SimDefaults built on the same
 * home stands in for a restart, since it can know only what the first one wrote. Other tests put a
 * file in place first, sound or damaged, then open it as a domain and look at both the values and
 * what is left in the folder. The damaged-file tests share small helpers that find the copies set
 * aside and read raw bytes.
 */
#include "SimServicesFixture.h"

#include "Foundation/PlistFile.h"
#include "Runtime/Log.h"

#include <algorithm>
#include <fstream>

namespace norvale::sim {
namespace {

using SimDefaultsTest = SimServicesTest;

TEST_F(SimDefaultsTest, ADomainReadsBackAfterTheStoreRestarts) {
    auto& own = services->defaults().standard();
    own.set("pinHotkeys", false);
    own.set("onboarding.step", 1);
    own.set("appearance", "light");
    // The empty string, nested dictionary and raw data are there so that the comparison of whole
    // domains below covers these kinds as well as plain values.
    own.set("hotkeys", PlistValue::Dictionary{{"panel", "49:524288"}, {"windows", ""}});
    own.set("profileFolders", PlistValue::Dictionary{{"com.example.browser", PlistValue::Data{1, 2, 3}}});
    own.remove("appearance");

    // The first store is still alive and nothing has asked it to flush, so each set and remove
    // must already have reached the disk.
    SimDefaults restarted(home.path());
    auto& again = restarted.standard();
    EXPECT_EQ(again.all(), own.all());
    EXPECT_EQ(again.boolean("pinHotkeys"), false);
    EXPECT_EQ(again.integer("onboarding.step"), 1);
    // The kinds must survive the round trip: a stored integer 1 must not come back as true.
    EXPECT_FALSE(again.boolean("onboarding.step"));
    EXPECT_FALSE(again.has("appearance"));
    EXPECT_EQ(again.dictionary("hotkeys")->at("panel"), PlistValue("49:524288"));
}

TEST_F(SimDefaultsTest, TheProgramsDomainIsABinaryPlistInThePreferencesFolder) {
    services->defaults().standard().set("welcomed", true);
    auto file = home.path() / "Library" / "Preferences" / fmt::format("{}.plist", kBundleIdentifier);
    std::ifstream stream(file, std::ios::binary);
    // The empty braces stand for a default-constructed iterator, which marks the end of the
    // stream, so the whole file is read.
    std::string bytes((std::istreambuf_iterator<char>(stream)), {});
    // Binary property lists start with these eight bytes. They are checked on the raw file to pin
    // down the format, and decoding then checks the content.
    EXPECT_TRUE(bytes.starts_with("bplist00"));
    auto decoded = plist::decode(bytes);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->find("welcomed")->boolean(), true);
}

TEST_F(SimDefaultsTest, SuitesThatCannotBeOpenedFail) {
    // This name is well formed and fails below only because it is refused here.
    services->defaults().refuseSuite("com.example.locked");
    struct Case {
        std::string name;
        bool opens;
    };
    // Besides the refused name, a suite may not be the program's own identifier or the global
    // domain. A name that climbs out of the preferences folder and an empty name fail too.
    for (const Case& c : std::vector<Case>{{"com.velmoor.Relayne", true},
                                           {"com.example.locked", false},
                                           {kBundleIdentifier, false},
                                           {"NSGlobalDomain", false},
                                           {"../escape", false},
                                           {"", false}}) {
        EXPECT_EQ(services->defaults().suite(c.name).has_value(), c.opens) << c.name;
    }
}

TEST_F(SimDefaultsTest, ASuiteSharesItsFileWithTheDomainOfTheSameName) {
    auto suite = services->defaults().suite("com.velmoor.Relayne");
    ASSERT_TRUE(suite);
    (*suite)->set("hotkeys", PlistValue::Dictionary{{"panel", "49:524288"}});
    // No synchronize comes between the write through the suite and this read, so both names must
    // lead to the same values at once.
    auto domain = services->defaults().domain("com.velmoor.Relayne");
    ASSERT_TRUE(domain);
    EXPECT_EQ((*domain)->dictionary("hotkeys"), (*suite)->dictionary("hotkeys"));
}

TEST_F(SimDefaultsTest, AnotherAppsDomainIsReadFromItsFileAndAgainAfterSynchronizing) {
    auto preferences = home.path() / "Library" / "Preferences";
    std::filesystem::create_directories(preferences);
    auto file = preferences / "com.apple.symbolichotkeys.plist";
    auto hotKeys = [](bool enabled) {
        PlistValue::Dictionary entry{{"enabled", enabled},
                                     {"value", PlistValue::Dictionary{{"parameters", PlistValue::Array{32, 49, 1048576}}}}};
        return PlistValue(PlistValue::Dictionary{{"AppleSymbolicHotKeys", PlistValue::Dictionary{{"64", entry}}}});
    };
    // The file starts as XML and is rewritten as binary further down, so one domain has to read
    // both formats.
    ASSERT_TRUE(plist::writeFile(file, hotKeys(true), PlistFormat::xml));

    auto domain = services->defaults().domain("com.apple.symbolichotkeys");
    ASSERT_TRUE(domain);
    // Goes through the domain on each call, so it shows what the domain holds at that moment, not
    // what the file says.
    auto read = [&] { return (*domain)->dictionary("AppleSymbolicHotKeys")->at("64").find("enabled")->boolean(); };
    EXPECT_EQ(read(), true);

    ASSERT_TRUE(plist::writeFile(file, hotKeys(false), PlistFormat::binary));
    // The file already says false, but an open domain keeps the values it has read until it is
    // synchronized.
    EXPECT_EQ(read(), true);
    (*domain)->synchronize();
    EXPECT_EQ(read(), false);
}

TEST_F(SimDefaultsTest, ADamagedFileReadsAsAnEmptyDomain) {
    auto preferences = home.path() / "Library" / "Preferences";
    std::filesystem::create_directories(preferences);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the domain is opened.
    std::ofstream(preferences / "com.example.damaged.plist") << "<plist><dict><key>half";
    auto domain = services->defaults().domain("com.example.damaged");
    ASSERT_TRUE(domain);
    EXPECT_TRUE((*domain)->all().empty());
}

// Finds copies by prefix and leaves the rest of their names open. The order is whatever the
// directory iterator gives, and a missing folder makes the iterator throw.
std::vector<std::filesystem::path> keptAside(const std::filesystem::path& folder, const std::string& file) {
    std::vector<std::filesystem::path> kept;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with(file + ".unreadable-")) kept.push_back(entry.path());
    }
    return kept;
}

// Reads in binary mode so the bytes can be compared exactly. A file that can't be opened gives an
// empty string, not an error.
std::string contents(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(stream)), {});
}

// The lists that once broke the reader, kept with the defaults fuzz target's seeds.
std::string reproducer(const std::string& name) {
    return contents(std::filesystem::path(NORVALE_SOURCE_DIR) / "fuzz/corpus/defaults" / name);
}

// Each case goes through the same steps: write the damage, open the domain, see it empty with no
// copy made, change it twice, then find one exact copy beside a readable new file.
TEST_F(SimDefaultsTest, ADamagedDomainIsCopiedAsideBeforeTheFirstChangeReplacesIt) {
    auto preferences = home.path() / "Library" / "Preferences";
    std::filesystem::create_directories(preferences);
    // A sound binary list, from which the first case cuts the last 10 bytes. The format keeps its
    // trailer in the final 32 bytes, so the cut damages the part a reader needs to find everything
    // else.
    auto whole = plist::encode(PlistValue(PlistValue::Dictionary{{"pins", PlistValue::Data{1, 2}}, {"n", 1}}),
                               PlistFormat::binary);
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The garbage case passes its length, 12, because its leading NUL would otherwise end the
    // string at once.
    for (const Case& c : std::vector<Case>{{"cut short", whole.substr(0, whole.size() - 10)},
                                           {"empty", ""},
                                           {"unclosed XML", "<plist version=\"1.0\"><dict><key>pins</key><data>AQI="},
                                           {"garbage", std::string("\0\1 no list \xff", 12)},
                                           {"a root that is no dictionary", plist::encode(PlistValue("text"), PlistFormat::xml)},
                                           {"nested 30,000 deep", reproducer("nested-30000.bplist")},
                                           {"a NUL inside a string", reproducer("nul-in-string.xml")},
                                           {"a string that isn't UTF-8", reproducer("not-utf8-string.xml")},
                                           {"a key that isn't UTF-8", reproducer("not-utf8-key.xml")}}) {
        // Hashing the label gives each case its own domain and file name, without the spaces and
        // commas of the label, so copies from one case aren't counted in another.
        auto name = fmt::format("com.example.{}", std::hash<std::string>{}(c.what));
        auto file = preferences / (name + ".plist");
        std::ofstream(file, std::ios::binary) << c.bytes;
        // A new store for each case, so that the domain comes from the file just written.
        SimDefaults defaults(home.path());
        auto domain = defaults.domain(name);
        ASSERT_TRUE(domain) << c.what;
        EXPECT_TRUE((*domain)->all().empty()) << c.what;
        EXPECT_TRUE(keptAside(preferences, name + ".plist").empty()) << c.what << ": nothing is copied until a change";

        (*domain)->set("pins", PlistValue::Data{9});
        (*domain)->set("closedTabs", PlistValue::Data{8});

        // Two changes were made but only one copy may exist: by the second change the file is
        // already the store's own sound one.
        auto kept = keptAside(preferences, name + ".plist");
        ASSERT_EQ(kept.size(), 1u) << c.what;
        EXPECT_EQ(contents(kept.front()), c.bytes) << c.what;
        auto now = plist::readFile(file);
        ASSERT_TRUE(now) << c.what;
        EXPECT_EQ(*now->find("pins")->data(), (PlistValue::Data{9})) << c.what;
    }
}

TEST_F(SimDefaultsTest, TwoDamagedFilesWithinOneSecondAreBothKept) {
    auto preferences = home.path() / "Library" / "Preferences";
    std::filesystem::create_directories(preferences);
    auto file = preferences / "com.example.twice.plist";
    const std::vector<std::string> damaged{"<plist><dict><key>first", "<plist><dict><key>second"};
    // Each round writes damage over the sound file that the previous round's change left, and a
    // new store then meets it afresh. Both rounds normally fall within one second, so a copy named
    // by the second alone would collide.
    for (const auto& bytes : damaged) {
        std::ofstream(file, std::ios::binary) << bytes;
        SimDefaults defaults(home.path());
        (*defaults.domain("com.example.twice"))->set("pins", PlistValue::Data{9});
    }
    std::vector<std::string> kept;
    for (const auto& path : keptAside(preferences, "com.example.twice.plist")) kept.push_back(contents(path));
    // Directory order isn't specified, so the contents are sorted. The expected list is already in
    // order, as "first" sorts before "second".
    std::ranges::sort(kept);
    EXPECT_EQ(kept, damaged);
}

TEST_F(SimDefaultsTest, ADomainOfManyEqualValuesReadsBackOnceWrittenInBinary) {
    // 17,000 equal entries, as a hand edit leaves them: the binary form the first change writes stores the
    // text once, and the next start must read all of it back.
    auto preferences = home.path() / "Library" / "Preferences";
    std::filesystem::create_directories(preferences);
    auto file = preferences / "com.example.many.plist";
    // Parentheses matter here: they ask for 17,000 copies, while braces would make a list of two
    // elements, the number and the text.
    PlistValue::Array excluded(17000, PlistValue("com.apple.Notes"));
    PlistValue::Dictionary domain{{"excludedApps", excluded}, {"flags", PlistValue::Array(17000, PlistValue(true))}};
    ASSERT_TRUE(plist::writeFile(file, PlistValue(domain), PlistFormat::xml));
    {
        // The inner block ends this store before the restarted one reads the file.
        SimDefaults defaults(home.path());
        auto opened = defaults.domain("com.example.many");
        ASSERT_TRUE(opened);
        EXPECT_EQ((*opened)->all(), domain);
        (*opened)->set("welcomed", true);
    }
    EXPECT_TRUE(contents(file).starts_with("bplist00"));
    // Written out each time, the 15-byte text alone would take 17,000 × 15 = 255,000 bytes. Stored
    // once, the two arrays need about 2 × 17,000 one-byte references, or 34,000 bytes, well under
    // the limit of 65,536.
    EXPECT_LT(contents(file).size(), 64u * 1024) << "equal values are stored once";
    SimDefaults restarted(home.path());
    domain.emplace("welcomed", true);
    EXPECT_EQ((*restarted.domain("com.example.many"))->all(), domain);
    // A large file that reads well must not be taken for a damaged one, so nothing is set aside.
    EXPECT_TRUE(keptAside(preferences, "com.example.many.plist").empty());
}

TEST_F(SimDefaultsTest, ADomainFileThatCannotBeReadIsNeverReplaced) {
    auto preferences = home.path() / "Library" / "Preferences";
    std::filesystem::create_directories(preferences);
    // A link to itself: there, but no read gets through it, whoever runs the test.
    auto file = preferences / "com.example.locked.plist";
    // The target is the bare file name, which resolves in the link's own folder and so leads back
    // to the link.
    std::filesystem::create_symlink(file.filename(), file);
    auto domain = services->defaults().domain("com.example.locked");
    ASSERT_TRUE(domain);
    (*domain)->set("pins", PlistValue::Data{9});
    // Replacing the file would leave a regular file here. Both checks look at the link itself
    // without following it.
    EXPECT_TRUE(std::filesystem::is_symlink(file));
    EXPECT_EQ(std::filesystem::read_symlink(file), file.filename());
}

}  // namespace
}  // namespace norvale::sim
