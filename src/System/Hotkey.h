#pragma once

// A keystroke as the program's shortcuts know it: a virtual key code (the key's position, not its
// character) and the modifier-flag bits of Shift, Control, Option and Command. Its names for display
// and for menus come from the current keyboard layout, except for the keys the system names itself.

#include "Foundation/Json.h"
#include "Platform/Events.h"

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace norvale {

struct Hotkey {
    static constexpr std::uint64_t shift = 0x20000;
    static constexpr std::uint64_t control = 0x40000;
    static constexpr std::uint64_t option = 0x80000;
    static constexpr std::uint64_t command = 0x100000;
    // The four modifiers a keystroke keeps.
    static constexpr std::uint64_t keystrokeMask = shift | control | option | command;
    // A keystroke needs one of these (a bare function key aside): Shift alone can't make a shortcut.
    static constexpr std::uint64_t requiredMask = control | option | command;

    // The number keys 1 to 9 in slot order. Their codes follow the keys' physical places, so 5 and 6
    // and 8 and 9 are not in numeric order.
    static constexpr std::array<std::uint16_t, 9> pinKeyCodes{18, 19, 20, 21, 23, 22, 26, 28, 25};
    static constexpr std::array<std::pair<std::uint16_t, const char*>, 12> functionKeys{{
        {122, "F1"}, {120, "F2"}, {99, "F3"}, {118, "F4"}, {96, "F5"}, {97, "F6"},
        {98, "F7"}, {100, "F8"}, {101, "F9"}, {109, "F10"}, {103, "F11"}, {111, "F12"},
    }};
    static constexpr std::array<std::pair<std::uint16_t, const char*>, 8> specialKeys{{
        {36, "↩"}, {51, "⌫"}, {117, "⌦"}, {53, "⎋"}, {123, "←"}, {124, "→"}, {125, "↓"}, {126, "↑"},
    }};

    // The modifiers' glyphs, in the order the system always shows them whatever order they were pressed in.
    static constexpr std::array<std::pair<std::uint64_t, const char*>, 4> modifierGlyphs{{
        {control, "⌃"}, {option, "⌥"}, {shift, "⇧"}, {command, "⌘"},
    }};

    std::uint16_t keyCode = 0;
    std::uint64_t modifiers = 0;

    auto operator<=>(const Hotkey&) const = default;

    // The keystroke of a key-down event, or none when the event can't be a shortcut: it needs Control,
    // Option or Command, unless the key is one of F1 to F12.
    static std::optional<Hotkey> from(const Event& event);

    // The keyed form: an object of exactly "keyCode" and "modifiers".
    Json encoded() const;
    // The keystroke of a keyed form; none unless both members are there, "keyCode" an unsigned 16-bit
    // integer and "modifiers" an unsigned 64-bit one. Other members are ignored.
    static std::optional<Hotkey> decoded(const Json& value);

    // The modifier glyphs in the order Control, Option, Shift, Command, then the key's name: "⌥Space".
    std::string display() const;
    // The key's name alone: "Tab", "Space", "F5", "←", or what the current layout types, upper-cased.
    std::string keyName() const;
    // The key equivalent a menu item takes for this key (arrows and function keys as the menu's private
    // characters, control characters for Return, Tab, Space, Delete and Escape).
    std::string menuKey() const;

    static bool isFunctionKey(std::uint16_t keyCode);
    // What the current keyboard layout shows for the key with no modifiers, upper-cased; none when the
    // layout gives nothing.
    static std::optional<std::string> layoutName(std::uint16_t keyCode);
};

}  // namespace norvale
