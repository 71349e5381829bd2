/*
 * Turns key-down events and stored JSON into keystrokes, and keystrokes into names for display and
 * for menus. `from` and `decoded` both give none for unfit input, but only `from` asks for a
 * modifier and drops extra flag bits. For a name, the fixed tables are searched first, and the
 * keyboard layout is asked only for a key that none of them holds.
 */
#include "System/Hotkey.h"

#include "Foundation/Text.h"
#include "Platform/HotKeys.h"
#include "Platform/Platform.h"
#include "Runtime/Localized.h"

#include <algorithm>

namespace norvale {

namespace {

// The characters a menu item takes as the key equivalent of keys that type no printable character:
// the arrows and F1 to F12 have private-use characters of their own.
constexpr std::array<std::pair<std::uint16_t, char32_t>, 16> menuCharacters{{
    {123, U'\uF702'}, {124, U'\uF703'}, {125, U'\uF701'}, {126, U'\uF700'},
    {122, U'\uF704'}, {120, U'\uF705'}, {99, U'\uF706'},  {118, U'\uF707'},
    {96, U'\uF708'},  {97, U'\uF709'},  {98, U'\uF70A'},  {100, U'\uF70B'},
    {101, U'\uF70C'}, {109, U'\uF70D'}, {103, U'\uF70E'}, {111, U'\uF70F'},
}};

constexpr std::array<std::pair<std::uint16_t, char>, 5> menuControlCharacters{{
    {36, '\r'}, {48, '\t'}, {49, ' '}, {51, '\b'}, {53, '\x1b'},
}};

// Gives the first entry with this key code; the result type follows the table's second member, so
// one search serves glyph strings and characters alike.
template <typename Table>
auto lookUp(const Table& table, std::uint16_t keyCode) -> std::optional<typename Table::value_type::second_type> {
    auto found = std::find_if(table.begin(), table.end(), [&](const auto& entry) { return entry.first == keyCode; });
    if (found == table.end()) return std::nullopt;
    return found->second;
}

}  // namespace

bool Hotkey::isFunctionKey(std::uint16_t keyCode) { return lookUp(functionKeys, keyCode).has_value(); }

std::optional<Hotkey> Hotkey::from(const Event& event) {
    if ((event.modifierFlags & requiredMask) == 0 && !isFunctionKey(event.keyCode)) return std::nullopt;
    // Flag bits outside the four are dropped, so keystrokes compare equal whatever else the event
    // carried: 0x90000 is kept as 0x80000, plain Option.
    return Hotkey{event.keyCode, event.modifierFlags & keystrokeMask};
}

Json Hotkey::encoded() const { return Json{{"keyCode", keyCode}, {"modifiers", modifiers}}; }

std::optional<Hotkey> Hotkey::decoded(const Json& value) {
    const Json* keyCodeValue = json::member(value, "keyCode");
    const Json* modifiersValue = json::member(value, "modifiers");
    if (!keyCodeValue || !modifiersValue) return std::nullopt;
    auto code = json::uint32(*keyCodeValue);
    auto flags = json::uint64(*modifiersValue);
    // The range check has to come before the cast, which would wrap: 65585 would turn into 49, the
    // space bar.
    if (!code || *code > 0xFFFF || !flags) return std::nullopt;
    return Hotkey{static_cast<std::uint16_t>(*code), *flags};
}

std::string Hotkey::display() const {
    std::string text;
    for (const auto& [bit, glyph] : modifierGlyphs)
        if (modifiers & bit) text += glyph;
    return text + keyName();
}

std::string Hotkey::keyName() const {
    // Tab and Space type only whitespace, so they are named here before the layout is asked.
    if (keyCode == 48) return tr("Tab", "The Tab key, in a shortcut like ⌥Tab, as macOS names the key");
    if (keyCode == 49) return tr("Space", "The space bar, in a shortcut like ⌥Space, as macOS names the key");
    if (auto name = lookUp(functionKeys, keyCode)) return *name;
    if (auto name = lookUp(specialKeys, keyCode)) return *name;
    return layoutName(keyCode).value_or("?");
}

std::string Hotkey::menuKey() const {
    if (auto character = lookUp(menuCharacters, keyCode)) return text::utf8(std::u32string(1, *character));
    // Has to come before the fallback to `keyName`, which would give a word for Tab or Space and a
    // glyph for Escape.
    if (auto character = lookUp(menuControlCharacters, keyCode)) return std::string(1, *character);
    return text::lowercased(keyName());
}

std::optional<std::string> Hotkey::layoutName(std::uint16_t keyCode) {
    auto typed = platform::hotKeys().translateKey(keyCode);
    // An empty answer counts as none, so that `keyName` shows "?" and not a blank.
    if (!typed || typed->empty()) return std::nullopt;
    return text::uppercased(*typed);
}

}  // namespace norvale
