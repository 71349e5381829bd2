/*
 * Covers the Hotkey value by itself: making one from a key event, naming its key for display and
 * for menus, and its JSON form. The event and decoding cases are tables in which nullopt stands
 * for a refused input. The naming tests need the simulated desktop, because key names come from
 * the current keyboard layout unless the key has a fixed name.
 */
#include "System/Hotkey.h"

#include "Platform/DesktopFixture.h"
#include "Platform/Sim/KeyboardLayouts.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace norvale {
namespace {

struct EventCase {
    const char* name;
    std::uint16_t keyCode;
    std::uint64_t flags;
    std::optional<Hotkey> expected;
};

class HotkeyFromEventTest : public ::testing::TestWithParam<EventCase> {};

TEST_P(HotkeyFromEventTest, KeepsOnlyKeystrokesWithAModifierOrAFunctionKey) {
    const auto& c = GetParam();
    Event event{.type = EventType::keyDown, .keyCode = c.keyCode, .modifierFlags = c.flags};
    EXPECT_EQ(Hotkey::from(event), c.expected);
}

constexpr std::uint64_t capsLockAndFunction = modifier::capsLock | modifier::function;

// A letter with no modifier or just Shift is ordinary typing and gives nullopt, while a function
// key stands on its own. Caps Lock and the function flag don't count as modifiers, so the arrow
// that carries just the function flag is refused.
INSTANTIATE_TEST_SUITE_P(
    Events, HotkeyFromEventTest,
    ::testing::Values(EventCase{"PlainLetter", 0, 0, std::nullopt},
                      EventCase{"ShiftOnlyLetter", 0, Hotkey::shift, std::nullopt},
                      EventCase{"BareFunctionKey", 96, 0, Hotkey{96, 0}},
                      EventCase{"ShiftFunctionKey", 122, Hotkey::shift, Hotkey{122, Hotkey::shift}},
                      EventCase{"ControlShiftKeepsBoth", 0, Hotkey::control | Hotkey::shift,
                                Hotkey{0, Hotkey::control | Hotkey::shift}},
                      EventCase{"OtherFlagsAreDropped", 49, Hotkey::option | capsLockAndFunction,
                                Hotkey{49, Hotkey::option}},
                      EventCase{"CommandAlone", 12, Hotkey::command, Hotkey{12, Hotkey::command}},
                      EventCase{"ArrowWithOnlyTheFunctionFlag", 123, modifier::function, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

class HotkeyNamesTest : public sim::DesktopFixture {};

// Glyphs come in the fixed order Control, Option, Shift, Command, whatever order the flags were
// combined in.
TEST_F(HotkeyNamesTest, DisplayPutsModifierGlyphsInTheSystemsOrder) {
    EXPECT_EQ((Hotkey{123, Hotkey::option | Hotkey::control}.display()), "⌃⌥←");
    EXPECT_EQ((Hotkey{48, Hotkey::option}.display()), "⌥Tab");
    EXPECT_EQ((Hotkey{49, Hotkey::command | Hotkey::shift | Hotkey::option | Hotkey::control}.display()), "⌃⌥⇧⌘Space");
    EXPECT_EQ((Hotkey{96, 0}.display()), "F5");
}

struct LayoutCase {
    std::uint16_t keyCode;
    const char* us;
    const char* german;
};

TEST_F(HotkeyNamesTest, KeyNamesFollowTheCurrentLayoutExceptForKeysTheSystemNames) {
    // Key codes name positions, so 6 and 16 swap Z and Y between the layouts. Names are in upper
    // case, which turns the German ß on key 27 into two letters. A code without a name, such as
    // 200, gives a question mark.
    const LayoutCase cases[] = {
        {0, "A", "A"},      {6, "Z", "Y"},     {16, "Y", "Z"},   {41, ";", "Ö"},  {43, ",", ","},
        {27, "-", "SS"},    {48, "Tab", "Tab"}, {49, "Space", "Space"},            {111, "F12", "F12"},
        {53, "⎋", "⎋"},     {117, "⌦", "⌦"},   {126, "↑", "↑"},  {36, "↩", "↩"},  {200, "?", "?"},
    };
    for (const auto& c : cases) {
        desktop().setKeyboardLayout(sim::usLayout);
        EXPECT_EQ(Hotkey{c.keyCode}.keyName(), c.us) << "US key " << c.keyCode;
        desktop().setKeyboardLayout(sim::germanLayout);
        EXPECT_EQ(Hotkey{c.keyCode}.keyName(), c.german) << "German key " << c.keyCode;
    }
}

// Losing the layout data costs the names that depend on it; a key with a fixed name, such as
// Space, keeps it.
TEST_F(HotkeyNamesTest, ALayoutWithoutKeyDataNamesLettersAsUnknown) {
    desktop().setLayoutDataAvailable(false);
    EXPECT_EQ(Hotkey{0}.keyName(), "?");
    EXPECT_EQ(Hotkey{49}.keyName(), "Space");
}

TEST_F(HotkeyNamesTest, MenuKeysUseTheMenusOwnCharactersForKeysThatTypeNothingPrintable) {
    const std::pair<std::uint16_t, std::string> cases[] = {
        {123, "\uF702"}, {124, "\uF703"}, {125, "\uF701"}, {126, "\uF700"}, {122, "\uF704"},
        {111, "\uF70F"}, {96, "\uF708"},  {36, "\r"},      {48, "\t"},      {49, " "},
        {51, "\b"},      {53, "\x1b"},    {0, "a"},        {43, ","},       {117, "⌦"},
    };
    for (const auto& [keyCode, menuKey] : cases) EXPECT_EQ(Hotkey{keyCode}.menuKey(), menuKey) << "key " << keyCode;
}

TEST(HotkeyKeyedForm, HoldsExactlyTheKeyCodeAndTheModifiers) {
    Json encoded = Hotkey{49, 0x80000}.encoded();
    EXPECT_EQ(encoded, Json::parse(R"({"keyCode": 49, "modifiers": 524288})"));
    EXPECT_EQ(Hotkey::decoded(encoded), (Hotkey{49, 0x80000}));
    // Every one of the 64 bits of the modifiers survives.
    Hotkey wide{65535, 0xFFFFFFFFFFFFFFFF};
    // A double holds 53 bits exactly and would round this value, so the modifiers must travel as a
    // full 64-bit integer.
    EXPECT_EQ(Hotkey::decoded(wide.encoded()), wide);
}

struct KeyedCase {
    const char* name;
    const char* json;
    std::optional<Hotkey> expected;
};

class HotkeyDecodingTest : public ::testing::TestWithParam<KeyedCase> {};

TEST_P(HotkeyDecodingTest, ReadsBothMembersInTheirRanges) {
    EXPECT_EQ(Hotkey::decoded(Json::parse(GetParam().json)), GetParam().expected);
}

// One bad member refuses the whole value; nothing is rounded or filled in. So 65536, one past the
// 16-bit limit, fails rather than wrapping to 0, and 49.5 is not cut to 49.
INSTANTIATE_TEST_SUITE_P(
    Forms, HotkeyDecodingTest,
    ::testing::Values(KeyedCase{"InAnyOrder", R"({"modifiers": 786432, "keyCode": 123})", Hotkey{123, 0xC0000}},
                      KeyedCase{"OtherMembersIgnored", R"({"keyCode": 48, "modifiers": 524288, "x": 1})", Hotkey{48, 0x80000}},
                      KeyedCase{"NoKeyCode", R"({"modifiers": 524288})", std::nullopt},
                      KeyedCase{"NoModifiers", R"({"keyCode": 49})", std::nullopt},
                      KeyedCase{"KeyCodePast16Bits", R"({"keyCode": 65536, "modifiers": 0})", std::nullopt},
                      KeyedCase{"NegativeModifiers", R"({"keyCode": 49, "modifiers": -1})", std::nullopt},
                      KeyedCase{"KeyCodeAsText", R"({"keyCode": "49", "modifiers": 0})", std::nullopt},
                      KeyedCase{"KeyCodeWithAFraction", R"({"keyCode": 49.5, "modifiers": 0})", std::nullopt},
                      KeyedCase{"NotAnObject", R"([49, 524288])", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace norvale
