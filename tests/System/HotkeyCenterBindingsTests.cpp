/*
 * Checks the parts of HotkeyCenter that are plain calls on values, with no desktop behind them. On
 * the way in, loadStored reduces a property list value to names and texts, and bindings lays those
 * over the defaults. On the way out, stored makes the six texts and rewritten merges them into
 * what was there before. The later tests follow registrations, which adds the window switcher's
 * twin and the pins to the bindings.
 */
#include "System/HotkeyCenter.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace norvale {
namespace {

using Target = HotkeyCenter::Target;
using Bindings = HotkeyCenter::Bindings;

constexpr std::uint64_t option = Hotkey::option;
// Worth 786432 as a number, 262144 for Control plus 524288 for Option, which is how it shows up in
// stored texts such as 43:786432.
constexpr std::uint64_t controlOption = Hotkey::control | Hotkey::option;

const Hotkey optionSpace{49, option};
const Hotkey optionTab{48, option};

Bindings defaultBindings() { return Bindings(HotkeyCenter::defaults.begin(), HotkeyCenter::defaults.end()); }

// Works on its own copy and returns it, so calls can nest to change two targets. A missing hotkey
// erases the entry: in Bindings a removed shortcut is an absent key, while in stored form it is an
// empty text.
Bindings changed(Bindings bindings, Target target, std::optional<Hotkey> hotkey) {
    if (hotkey)
        bindings[target] = *hotkey;
    else
        bindings.erase(target);
    return bindings;
}

// The stored dictionary uses such names as keys, so a renamed shortcut would no longer find its
// saved text. Pin slots count from 1.
TEST(HotkeyCenterTargetTest, StorageNamesAreTheCaseNamesAndPinSlots) {
    const std::pair<Target, const char*> cases[] = {
        {Target::panel(), "panel"},         {Target::back(), "back"},
        {Target::forward(), "forward"},     {Target::pin(1), "pin1"},
        {Target::pin(9), "pin9"},           {Target::windows(), "windows"},
        {Target::windowsBack(), "windowsBack"}, {Target::previousWindow(), "previousWindow"},
        {Target::nextWindow(), "nextWindow"},
    };
    for (const auto& [target, name] : cases) EXPECT_EQ(target.storageName(), name);
}

struct StoredCase {
    const char* name;
    HotkeyCenter::Stored stored;
    Bindings expected;
};

class StoredBindingsTest : public ::testing::TestWithParam<StoredCase> {};

// A name absent from the stored dictionary keeps its default, while a name whose text is empty or
// invalid loses its shortcut. An invalid text does not bring the default back.
TEST_P(StoredBindingsTest, ReadsTheStoredDictionaryOverTheDefaults) {
    EXPECT_EQ(HotkeyCenter::bindings(GetParam().stored), GetParam().expected);
}

// Two rows carry the conflict rule. Storing 49:524288 for back gives it Option-Space, the default
// of panel, so panel loses its unstored default. If panel has the same text stored as well, both
// keep it: eviction applies to defaults, not to stored choices. The text with extra colons comes
// down to 47 and 786432 once empty pieces are dropped, which equals the default of forward.
INSTANTIATE_TEST_SUITE_P(
    Stored, StoredBindingsTest,
    ::testing::Values(
        StoredCase{"NothingStoredGivesTheSixDefaults", {}, defaultBindings()},
        StoredCase{"AValidValueReplacesTheDefault",
                   {{"panel", "0:1048576"}},
                   changed(defaultBindings(), Target::panel(), Hotkey{0, Hotkey::command})},
        StoredCase{"EmptyTextRemovesTheShortcutForGood",
                   {{"panel", ""}},
                   changed(defaultBindings(), Target::panel(), std::nullopt)},
        StoredCase{"ThreePiecesAreInvalid",
                   {{"panel", "49:524288:1"}},
                   changed(defaultBindings(), Target::panel(), std::nullopt)},
        StoredCase{"AKeyCodeBeyondSixteenBitsIsInvalid",
                   {{"windows", "70000:524288"}},
                   changed(defaultBindings(), Target::windows(), std::nullopt)},
        StoredCase{"ANegativeModifierIsInvalid",
                   {{"back", "43:-1"}},
                   changed(defaultBindings(), Target::back(), std::nullopt)},
        StoredCase{"EmptyPiecesBetweenColonsAreDropped",
                   {{"forward", ":47::786432:"}},
                   defaultBindings()},
        StoredCase{"AStoredChoiceEvictsAnIdenticalDefault",
                   {{"back", "49:524288"}},
                   changed(changed(defaultBindings(), Target::back(), optionSpace), Target::panel(), std::nullopt)},
        StoredCase{"AStoredDefaultKeystrokeIsNotEvictedByAnother",
                   {{"panel", "49:524288"}, {"back", "49:524288"}},
                   changed(defaultBindings(), Target::back(), optionSpace)},
        StoredCase{"UnknownNamesAreIgnored",
                   {{"pin1", "18:1048576"}, {"windowsBack", "48:655360"}},
                   defaultBindings()}),
    [](const auto& info) { return std::string(info.param.name); });

// The removed panel must still be written, as an empty text: leaving the name out would give its
// default back at the next read.
TEST(StoredBindingsTest, EveryWriteHoldsAllSixNamesWithEmptyTextForARemovedShortcut) {
    Bindings bindings = changed(defaultBindings(), Target::panel(), std::nullopt);
    bindings[Target::pin(3)] = Hotkey{20, option};  // never stored
    EXPECT_EQ(HotkeyCenter::stored(bindings), (HotkeyCenter::Stored{
                                                  {"panel", ""},
                                                  {"windows", "48:524288"},
                                                  {"previousWindow", "123:786432"},
                                                  {"nextWindow", "124:786432"},
                                                  {"back", "43:786432"},
                                                  {"forward", "47:786432"},
                                              }));
}

// A value that is not text but sits under a shortcut's name loads as an empty text, which bindings
// then reads as no shortcut. Under an unknown name it is left out, and a value that is no
// dictionary loads as nothing, so the defaults apply.
TEST(StoredBindingsTest, ALoadedValueKeepsEveryTextAndReadsOtherKindsAsUnreadable) {
    struct Case {
        const char* what;
        std::optional<PlistValue> value;
        HotkeyCenter::Stored loaded;
    };
    const Case cases[] = {
        {"nothing stored", std::nullopt, {}},
        {"no dictionary", PlistValue(PlistValue::Array{PlistValue("49:524288")}), {}},
        {"texts, known and unknown", PlistValue(PlistValue::Dictionary{{"panel", "49:1048576"}, {"pin7", "x"}}),
         {{"panel", "49:1048576"}, {"pin7", "x"}}},
        {"a number under a shortcut's name", PlistValue(PlistValue::Dictionary{{"panel", "49:1048576"}, {"back", 42}}),
         {{"panel", "49:1048576"}, {"back", ""}}},
        {"a number under another name", PlistValue(PlistValue::Dictionary{{"later", 42}}), {}},
    };
    for (const Case& c : cases) EXPECT_EQ(HotkeyCenter::loadStored(c.value), c.loaded) << c.what;
}

TEST(StoredBindingsTest, AWriteKeepsEveryOtherNameAndHandsBackWhatCouldNotBeRead) {
    const HotkeyCenter::Stored six = HotkeyCenter::stored(defaultBindings());
    PlistValue::Dictionary written;
    for (const auto& [name, text] : six) written.emplace(name, text);
    auto with = [&](PlistValue::Dictionary extra) {
        PlistValue::Dictionary all = written;
        for (auto& [name, value] : extra) all.insert_or_assign(name, std::move(value));
        return all;
    };
    // Here current is what the user defaults hold before the write, value is the dictionary to
    // write, and discarded is what the write would otherwise lose, or nullopt when nothing is
    // lost.
    struct Case {
        const char* what;
        std::optional<PlistValue> current;
        PlistValue::Dictionary value;
        std::optional<PlistValue> discarded;
    };
    // The name decides what happens to a value that is not text: 42 under back moves to discarded,
    // while later keeps its value because unknown names pass through untouched. A text that
    // parses, or an empty one, is simply replaced. A value of the wrong kind is handed back whole,
    // even an empty array.
    const Case cases[] = {
        {"nothing stored", std::nullopt, written, std::nullopt},
        {"an unknown name stays", PlistValue(PlistValue::Dictionary{{"pin7", "26:1048576"}}),
         with({{"pin7", "26:1048576"}}), std::nullopt},
        {"the user's own texts give way", PlistValue(PlistValue::Dictionary{{"panel", "49:1048576"}, {"back", ""}}),
         written, std::nullopt},
        {"a number is kept aside", PlistValue(PlistValue::Dictionary{{"back", 42}, {"later", true}}),
         with({{"later", true}}), PlistValue(PlistValue::Dictionary{{"back", 42}})},
        {"a text that doesn't parse is kept aside", PlistValue(PlistValue::Dictionary{{"panel", "49:524288:1"}}), written,
         PlistValue(PlistValue::Dictionary{{"panel", "49:524288:1"}})},
        {"no dictionary is kept aside whole", PlistValue(PlistValue::Array{}), written, PlistValue(PlistValue::Array{})},
    };
    for (const Case& c : cases) {
        auto rewrite = HotkeyCenter::rewritten(c.current, six);
        EXPECT_EQ(rewrite.value, c.value) << c.what;
        EXPECT_EQ(rewrite.discarded, c.discarded) << c.what;
    }
}

TEST(StoredBindingsTest, StoredTextReadsBackToTheSameKeystroke) {
    for (Hotkey hotkey : {optionSpace, Hotkey{0, 0}, Hotkey{65535, ~std::uint64_t{0}}}) {
        EXPECT_EQ(HotkeyCenter::parseStored(HotkeyCenter::storedText(hotkey)), hotkey);
    }
    EXPECT_EQ(HotkeyCenter::storedText(Hotkey{43, controlOption}), "43:786432");
    // Parsing wants two whole numbers and no stray characters, so a leading space or a trailing
    // letter fails. The last text holds 2 to the power of 64, one more than the modifiers can
    // hold, and must fail rather than wrap to 0.
    for (const char* invalid : {"", ":", "49", "49:", "a:1", "49:1x", " 49:1", "49:18446744073709551616"}) {
        EXPECT_EQ(HotkeyCenter::parseStored(invalid), std::nullopt) << invalid;
    }
}

struct TwinCase {
    const char* name;
    Bindings bindings;
    std::optional<Hotkey> twin;
};

class BackTwinTest : public ::testing::TestWithParam<TwinCase> {};

TEST_P(BackTwinTest, AddsShiftToTheWindowSwitcherShortcut) {
    EXPECT_EQ(HotkeyCenter::backTwin(GetParam().bindings), GetParam().twin);
}

// Option is 524288; adding Shift, 131072, gives 655360 with the same key code 48. No twin comes
// out when the shortcut has no modifier, already includes Shift or is missing, nor when another
// action holds the resulting keystroke, as panel does in the last row.
INSTANTIATE_TEST_SUITE_P(
    Twins, BackTwinTest,
    ::testing::Values(
        TwinCase{"OptionTabGivesShiftOptionTab", defaultBindings(), Hotkey{48, option | Hotkey::shift}},
        TwinCase{"CommandControlKeepBothBits",
                 changed(defaultBindings(), Target::windows(), Hotkey{48, Hotkey::command | Hotkey::control}),
                 Hotkey{48, Hotkey::command | Hotkey::control | Hotkey::shift}},
        TwinCase{"NoModifierGivesNone", changed(defaultBindings(), Target::windows(), Hotkey{96, 0}), std::nullopt},
        TwinCase{"AlreadyShiftedGivesNone",
                 changed(defaultBindings(), Target::windows(), Hotkey{48, option | Hotkey::shift}), std::nullopt},
        // Caps Lock (0x10000) set beside Shift: the twin would not be the shortcut itself, Shift still rules it out.
        TwinCase{"AlreadyShiftedWithAnotherFlagGivesNone",
                 changed(defaultBindings(), Target::windows(), Hotkey{48, option | Hotkey::shift | 0x10000}), std::nullopt},
        TwinCase{"NoWindowsBindingGivesNone", changed(defaultBindings(), Target::windows(), std::nullopt),
                 std::nullopt},
        TwinCase{"ATwinAnotherActionUsesGivesNone",
                 changed(defaultBindings(), Target::panel(), Hotkey{48, option | Hotkey::shift}), std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// Sorted so that comparisons don't depend on the order in which registrations lists its entries.
std::vector<std::string> registeredNames(const Bindings& bindings, bool pinsEnabled) {
    std::vector<std::string> names;
    for (const auto& [target, hotkey] : HotkeyCenter::registrations(bindings, pinsEnabled))
        names.push_back(target.storageName());
    std::sort(names.begin(), names.end());
    return names;
}

// Sixteen is six defaults, one twin and nine pins. The pin keys are compared in list order, so the
// slots must come out from 1 to 9. The key codes don't rise with the digits: 5 is 23 and 6 is 22.
TEST(HotkeyRegistrationsTest, DefaultsRegisterSixShortcutsTheTwinAndNinePins) {
    auto list = HotkeyCenter::registrations(defaultBindings(), true);
    ASSERT_EQ(list.size(), 16u);
    std::vector<Hotkey> pinKeys;
    for (const auto& [target, hotkey] : list)
        if (target.kind == Target::Kind::pin) pinKeys.push_back(hotkey);
    const std::vector<Hotkey> optionDigits{{18, option}, {19, option}, {20, option}, {21, option}, {23, option},
                                           {22, option}, {26, option}, {28, option}, {25, option}};
    EXPECT_EQ(pinKeys, optionDigits);
}

// Key code 18 with Option is the keystroke of pin 1, so giving it to panel leaves eight pins. The
// binding wins over the pin.
TEST(HotkeyRegistrationsTest, APinWhoseOptionDigitIsTakenIsLeftOutAndTheOthersStay) {
    auto names = registeredNames(changed(defaultBindings(), Target::panel(), Hotkey{18, option}), true);
    EXPECT_EQ(std::count(names.begin(), names.end(), "pin1"), 0);
    EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const auto& n) { return n.starts_with("pin"); }), 8);
}

TEST(HotkeyRegistrationsTest, PinsOffRegisterNoPins) {
    EXPECT_EQ(registeredNames(defaultBindings(), false),
              (std::vector<std::string>{"back", "forward", "nextWindow", "panel", "previousWindow", "windows",
                                        "windowsBack"}));
}

// The bits add up: Control 0x1000 and Option 0x800 give 0x1800, and the four keystroke modifiers
// together give 0x1B00. Other flags, such as Caps Lock, must add nothing, or the registration
// would ask for a different set of keys.
TEST(HotkeyRegistrationsTest, ModifiersTranslateToTheSystemsHotKeyBits) {
    const std::pair<std::uint64_t, std::uint32_t> cases[] = {
        {Hotkey::command, carbon::cmdKey},
        {Hotkey::shift, carbon::shiftKey},
        {Hotkey::option, carbon::optionKey},
        {Hotkey::control, carbon::controlKey},
        {controlOption, 0x1800},
        {Hotkey::keystrokeMask, 0x1B00},
        {modifier::capsLock | modifier::function | modifier::numericPad, 0},
    };
    for (const auto& [modifiers, carbonBits] : cases) EXPECT_EQ(HotkeyCenter::carbonModifiers(modifiers), carbonBits);
}

}  // namespace
}  // namespace norvale
