#pragma once

// The texts of a shortcut's key caps: one glyph per held modifier, always in the order Control, Option,
// Shift, Command whatever order they were pressed in, then the key's name. These are the texts that a
// shortcut's one-line display joins, kept apart so that each sits on its own cap.

#include <cstdint>
#include <string>
#include <vector>

namespace norvale {

// `modifiers` are the event modifier-flag bits (Shift 0x20000, Control 0x40000, Option 0x80000,
// Command 0x100000); other bits are ignored.
std::vector<std::string> hotkeyParts(std::uint64_t modifiers, std::string keyName);

// The name a key cap shows for a key code: "Tab", "Space", the F-keys, the arrows and other special
// keys by their glyphs, and otherwise the keyboard layout's character for the key, upper-cased ("?"
// when the layout has none).
std::string keyCapName(std::uint16_t keyCode);

}  // namespace norvale
