// The settings section's redaction: which keys are left out, which values are shown by their length only,
// and how each kind of stored value reads.

#include "ReportFixture.h"

#include "Foundation/Dates.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace norvale {
namespace {

using ::testing::ElementsAre;

// One stored key with its value, and the line the settings section must make of it.
struct ShownCase {
    const char* name;
    std::string key;
    PlistValue value;
    std::optional<std::string> line;  // none: the key gives no line at all
};

// No simulated Mac is needed here, because the dictionary is handed to settings() directly.
class SettingsLine : public ::testing::TestWithParam<ShownCase> {};

TEST_P(SettingsLine, ShowsWhatHelpsSupportAndNothingPersonal) {
    const auto& each = GetParam();
    // The domain holds just this one key, so the result is either its line or the placeholder for
    // an empty section.
    auto lines = DiagnosticReport::settings(PlistValue::Dictionary{{each.key, each.value}});
    if (each.line) {
        EXPECT_THAT(lines, ElementsAre(*each.line));
    } else {
        // A skipped key leaves no trace, not even its name: the section reads as if nothing had
        // been stored.
        EXPECT_THAT(lines, ElementsAre("None saved"));
    }
}

// The two lengths on either side of the limit: 40 characters are still shown, 41 are replaced by
// their count. The parentheses matter, since braces would make a string of two characters.
const std::string k40(40, 'x');
const std::string k41(41, 'x');

// Short text is shown unless its key holds a private word or the text has a colon or slash; then
// only its length is given. Numbers stay readable even under a private key, while lists and
// dictionaries give just their size. Keys naming a token, email, secret or password are dropped
// whatever the value's type, as USEREMAIL with a boolean and clientSecret with a number show. The
// date is written in UTC: 1767270645 is 45045 s past midnight, thus 12:30:45Z.
INSTANTIATE_TEST_SUITE_P(
    Redaction, SettingsLine,
    ::testing::Values(
        ShownCase{"BooleanTrue", "readTor", true, "readTor: On"},
        ShownCase{"BooleanFalse", "readTor", false, "readTor: Off"},
        ShownCase{"IntegerOneIsNoBoolean", "onboarding.step", 1, "onboarding.step: 1"},
        ShownCase{"Integer", "onboarding.step", 3, "onboarding.step: 3"},
        ShownCase{"Real", "zoom", 0.5, "zoom: 0.5"},
        ShownCase{"ShortText", "appearance", "dark", "appearance: dark"},
        ShownCase{"TextUnderAPrivateKey", "lastSearch", "hello", "lastSearch: (text, 5 characters)"},
        ShownCase{"PrivateWordInAnyCase", "WindowTITLE", "Inbox", "WindowTITLE: (text, 5 characters)"},
        ShownCase{"FortyCharacters", "mode", k40, "mode: " + k40},
        ShownCase{"FortyOneCharacters", "mode", k41, "mode: (text, 41 characters)"},
        ShownCase{"Colon", "mode", "a:b", "mode: (text, 3 characters)"},
        ShownCase{"Slash", "mode", "a/b", "mode: (text, 3 characters)"},
        // Characters as a reader counts them: an e with a combining accent is one.
        ShownCase{"CharactersNotBytes", "lastQuery", "cafe\xCC\x81", "lastQuery: (text, 4 characters)"},
        ShownCase{"DataUnderAPrivateKey", "pins", PlistValue::Data(812), "pins: (812 bytes)"},
        ShownCase{"NumberUnderAPrivateKey", "pinCount", 4, "pinCount: 4"},
        ShownCase{"OneItem", "excludedApps", PlistValue::Array{"com.apple.Notes"}, "excludedApps: (1 item)"},
        ShownCase{"NoItems", "excludedApps", PlistValue::Array{}, "excludedApps: (0 items)"},
        ShownCase{"SixEntries", "hotkeys",
                  PlistValue::Dictionary{{"panel", ""}, {"windows", ""}, {"back", ""}, {"forward", ""},
                                         {"previousWindow", ""}, {"nextWindow", ""}},
                  "hotkeys: (6 entries)"},
        ShownCase{"OneEntry", "hotkeys", PlistValue::Dictionary{{"panel", ""}}, "hotkeys: (1 entry)"},
        ShownCase{"Date", "lastCheck", PlistValue::Date{dates::sinceReferenceDate(1767270645)},
                  "lastCheck: 2026-01-01T12:30:45Z"},
        ShownCase{"Token", "accountToken", "abc", std::nullopt},
        ShownCase{"Email", "userEmail", "a@b.example", std::nullopt},
        ShownCase{"EmailInCapitals", "USEREMAIL", true, std::nullopt},
        ShownCase{"Secret", "clientSecret", 12, std::nullopt},
        ShownCase{"Password", "proxyPassword", "hunter2", std::nullopt},
        ShownCase{"SystemKey", "NSWindow Frame Settings", "0 0 800 600", std::nullopt},
        ShownCase{"UpdaterKey", "SUEnableAutomaticChecks", true, std::nullopt},
        ShownCase{"AppleKey", "AppleLanguages", PlistValue::Array{"en"}, std::nullopt},
        ShownCase{"AppleDomainKey", "com.apple.trackpad", 1, std::nullopt},
        // The skipped prefixes are matched case-sensitively.
        ShownCase{"LowerCaseApple", "apple", 1, "apple: 1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Settings, KeysAreListedInCodePointOrder) {
    // Capital Z (0x5A) sorts before small a (0x61), so Zebra leads; an order that ignored case
    // would put it last. "Apple" is missing because its prefix is skipped, while "apple" stays.
    auto lines = DiagnosticReport::settings(PlistValue::Dictionary{{"apple", 1}, {"Zebra", 2}, {"Apple", 3}, {"beta", 4}});
    EXPECT_THAT(lines, ElementsAre("Zebra: 2", "apple: 1", "beta: 4"));
}

TEST(Settings, ADomainOfOnlySkippedKeysHasNoneSaved) {
    // A domain whose keys are all skipped and an empty one give the same line, so a reader can't
    // tell from the report that something was left out.
    EXPECT_THAT(DiagnosticReport::settings(PlistValue::Dictionary{{"NSFont", "x"}, {"SUFeedURL", "y"}}),
                ElementsAre("None saved"));
    EXPECT_THAT(DiagnosticReport::settings(PlistValue::Dictionary{}), ElementsAre("None saved"));
}

// Calls settings() without an argument, which reads the stored domain of the simulated Mac instead
// of a dictionary handed in.
class SettingsDomain : public ReportFixture {};

TEST_F(SettingsDomain, ReadsTheProgramsOwnDomain) {
    // Set in the reverse of the expected order, so the result also shows that the keys are sorted
    // after reading.
    defaults().set("readTor", true);
    defaults().set("appearance", "light");
    EXPECT_THAT(DiagnosticReport::settings(), ElementsAre("appearance: light", "readTor: On"));
}

TEST_F(SettingsDomain, ABundleWithoutAnIdentifierHasNoneSaved) {
    defaults().set("readTor", true);
    // The value is still stored, but without CFBundleIdentifier it is not reached: the section
    // reports nothing saved instead of failing.
    mac.services().systemInfo().change([](auto& machine) { machine.bundleInfo.erase("CFBundleIdentifier"); });
    EXPECT_THAT(DiagnosticReport::settings(), ElementsAre("None saved"));
}

}  // namespace
}  // namespace norvale
