/*
 * Checks which keystrokes count as taken by the system's own shortcuts. taken() starts from a
 * built-in table keyed by id and lays the stored preferences over it: a stored entry displaces the
 * default of its id and, if enabled and readable, adds its own keystroke. The table of cases
 * passes values in directly, while the last test goes through the simulated defaults domain.
 */
#include "System/SystemShortcuts.h"

#include "Platform/DesktopFixture.h"
#include "Platform/Defaults.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

namespace norvale {
namespace {

std::set<Hotkey> defaultKeystrokes() {
    std::set<Hotkey> set;
    for (const auto& [id, hotkey] : SystemShortcuts::defaults) set.insert(hotkey);
    return set;
}

// Builds one stored entry. The parameters are a character, a key code and modifier flags, in that
// order: {32, 49, 1048576} is key 49 with 0x100000, which is commandSpace below.
PlistValue entry(PlistValue enabled, PlistValue::Array parameters) {
    return PlistValue::Dictionary{{"enabled", std::move(enabled)},
                                  {"value", PlistValue::Dictionary{{"parameters", std::move(parameters)},
                                                                   {"type", "standard"}}}};
}

const Hotkey commandSpace{49, Hotkey::command};
const Hotkey controlSpace{49, Hotkey::control};

// The set is taken by value, so the caller's set stays as it was. Erasing an absent keystroke
// changes nothing.
std::set<Hotkey> without(std::set<Hotkey> set, Hotkey hotkey) {
    set.erase(hotkey);
    return set;
}
std::set<Hotkey> with(std::set<Hotkey> set, Hotkey hotkey) {
    set.insert(hotkey);
    return set;
}

struct ShortcutsCase {
    const char* name;
    std::optional<PlistValue> stored;
    std::set<Hotkey> expected;
};

class SystemShortcutsTest : public ::testing::TestWithParam<ShortcutsCase> {};

TEST_P(SystemShortcutsTest, ReadsTheSymbolicHotKeysOverTheBuiltInDefaults) {
    EXPECT_EQ(SystemShortcuts::taken(GetParam().stored), GetParam().expected);
}

using Dict = PlistValue::Dictionary;
using Array = PlistValue::Array;

// Ids 64 and 60 have defaults, so an entry skipped there still removes commandSpace or
// controlSpace. Id 12 has none, so a skipped entry leaves the defaults whole. Key code 65535
// stands for no key, and 70000 is beyond the 16-bit range. 1441792 is 0x160000, command, control
// and shift, and is kept; 8388608 is 0x800000, the function flag, and is dropped to 0. An entry
// that is not a dictionary discards the whole stored value, including its valid neighbours.
INSTANTIATE_TEST_SUITE_P(
    Preferences, SystemShortcutsTest,
    ::testing::Values(
        ShortcutsCase{"NothingStoredGivesTheElevenDefaults", std::nullopt, defaultKeystrokes()},
        ShortcutsCase{"AValueOfAnotherShapeGivesTheDefaults", PlistValue("hotkeys"), defaultKeystrokes()},
        ShortcutsCase{"OneEntryOfAnotherShapeSpoilsTheWholeValue",
                      Dict{{"64", entry(false, {32, 49, 1048576})}, {"7", "junk"}}, defaultKeystrokes()},
        ShortcutsCase{"DisabledEntryRemovesItsDefault", Dict{{"64", entry(false, {32, 49, 1048576})}},
                      without(defaultKeystrokes(), commandSpace)},
        ShortcutsCase{"EnabledEntryAddsItsKeystroke", Dict{{"64", entry(true, {32, 49, 1048576})}},
                      defaultKeystrokes()},
        ShortcutsCase{"EnabledAsTheNumberOneCounts", Dict{{"64", entry(1, {32, 49, 1048576})}}, defaultKeystrokes()},
        ShortcutsCase{"EnabledAsTheNumberTwoIsSkipped", Dict{{"64", entry(2, {32, 49, 1048576})}},
                      without(defaultKeystrokes(), commandSpace)},
        ShortcutsCase{"MissingEnabledIsSkipped",
                      Dict{{"64", Dict{{"value", Dict{{"parameters", Array{32, 49, 1048576}}}}}}},
                      without(defaultKeystrokes(), commandSpace)},
        ShortcutsCase{"NoKeyAddsNothingAndKeepsTheDefaultOut", Dict{{"60", entry(true, {65535, 65535, 0})}},
                      without(defaultKeystrokes(), controlSpace)},
        ShortcutsCase{"AFunctionKeyFlagIsDropped", Dict{{"98", entry(true, {65535, 122, 8388608})}},
                      with(defaultKeystrokes(), Hotkey{122, 0})},
        ShortcutsCase{"AnIdOutsideTheElevenIsRead", Dict{{"12", entry(true, {107, 0, 1441792})}},
                      with(defaultKeystrokes(), Hotkey{0, 0x160000})},
        ShortcutsCase{"TwoParametersAreSkipped", Dict{{"12", entry(true, {0, 1441792})}}, defaultKeystrokes()},
        ShortcutsCase{"AParameterThatIsNotAnIntegerIsSkipped", Dict{{"12", entry(true, {"a", 0, 1441792})}},
                      defaultKeystrokes()},
        ShortcutsCase{"AKeyCodeOutOfRangeIsSkipped", Dict{{"12", entry(true, {0, 70000, 1048576})}},
                      defaultKeystrokes()},
        ShortcutsCase{"ANegativeModifierIsSkipped", Dict{{"12", entry(true, {0, 3, -1})}}, defaultKeystrokes()}),
    [](const auto& info) { return std::string(info.param.name); });

class SystemShortcutsDomainTest : public sim::DesktopFixture {};

TEST_F(SystemShortcutsDomainTest, ReadsTheSystemsDomainAfreshOnEveryCall) {
    EXPECT_EQ(SystemShortcuts::taken(), defaultKeystrokes());
    auto domain = mac.services().defaults().domain(SystemShortcuts::domainName);
    // The domain is dereferenced next, so the test has to end here if it could not be opened.
    ASSERT_TRUE(domain);
    (*domain)->set(SystemShortcuts::symbolicHotKeysKey, Dict{{"64", entry(false, {32, 49, 1048576})}});
    // The first call already read the defaults, so a result kept from it would still hold
    // commandSpace.
    EXPECT_EQ(SystemShortcuts::taken(), without(defaultKeystrokes(), commandSpace));
}

}  // namespace
}  // namespace norvale
