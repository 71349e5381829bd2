#include "SimServicesFixture.h"

#include "Foundation/PlistFile.h"
#include "Runtime/Log.h"

#include <fstream>

namespace norvale::sim {
namespace {

using SimDefaultsTest = SimServicesTest;

TEST_F(SimDefaultsTest, ADomainReadsBackAfterTheStoreRestarts) {
    auto& own = services->defaults().standard();
    own.set("pinHotkeys", false);
    own.set("onboarding.step", 1);
    own.set("appearance", "light");
    own.set("hotkeys", PlistValue::Dictionary{{"panel", "49:524288"}, {"windows", ""}});
    own.set("profileFolders", PlistValue::Dictionary{{"com.example.browser", PlistValue::Data{1, 2, 3}}});
    own.remove("appearance");

    SimDefaults restarted(home.path());
    auto& again = restarted.standard();
    EXPECT_EQ(again.all(), own.all());
    EXPECT_EQ(again.boolean("pinHotkeys"), false);
    EXPECT_EQ(again.integer("onboarding.step"), 1);
    EXPECT_FALSE(again.boolean("onboarding.step"));
    EXPECT_FALSE(again.has("appearance"));
    EXPECT_EQ(again.dictionary("hotkeys")->at("panel"), PlistValue("49:524288"));
}

TEST_F(SimDefaultsTest, TheProgramsDomainIsABinaryPlistInThePreferencesFolder) {
    services->defaults().standard().set("welcomed", true);
    auto file = home.path() / "Library" / "Preferences" / fmt::format("{}.plist", kBundleIdentifier);
    std::ifstream stream(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(stream)), {});
    EXPECT_TRUE(bytes.starts_with("bplist00"));
    auto decoded = plist::decode(bytes);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->find("welcomed")->boolean(), true);
}

TEST_F(SimDefaultsTest, SuitesThatCannotBeOpenedFail) {
    services->defaults().refuseSuite("com.example.locked");
    struct Case {
        std::string name;
        bool opens;
    };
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
    ASSERT_TRUE(plist::writeFile(file, hotKeys(true), PlistFormat::xml));

    auto domain = services->defaults().domain("com.apple.symbolichotkeys");
    ASSERT_TRUE(domain);
    auto read = [&] { return (*domain)->dictionary("AppleSymbolicHotKeys")->at("64").find("enabled")->boolean(); };
    EXPECT_EQ(read(), true);

    ASSERT_TRUE(plist::writeFile(file, hotKeys(false), PlistFormat::binary));
    EXPECT_EQ(read(), true);
    (*domain)->synchronize();
    EXPECT_EQ(read(), false);
}

TEST_F(SimDefaultsTest, ADamagedFileReadsAsAnEmptyDomain) {
    auto preferences = home.path() / "Library" / "Preferences";
    std::filesystem::create_directories(preferences);
    std::ofstream(preferences / "com.example.damaged.plist") << "<plist><dict><key>half";
    auto domain = services->defaults().domain("com.example.damaged");
    ASSERT_TRUE(domain);
    EXPECT_TRUE((*domain)->all().empty());
}

}  // namespace
}  // namespace norvale::sim
