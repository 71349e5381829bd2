#pragma once

// The texts of a shortcut's key caps: one glyph per held modifier, always in the order Control, Option,
// Shift, Command whatever order they were pressed in, then the key's name. These are the texts that a
// shortcut's one-line display joins, kept apart so that each sits on its own cap.

#include "System/Hotkey.h"

#include <cstdint>
#include <string>
#include <vector>

namespace norvale {

// `modifiers` are the event modifier-flag bits (Shift 0x20000, Control 0x40000, Option 0x80000,
// Command 0x100000); other bits are ignored.
std::vector<std::string> hotkeyParts(std::uint64_t modifiers, std::string keyName);

// The caps of a keystroke, its key named as `Hotkey::keyName` names it.
std::vector<std::string> hotkeyParts(const Hotkey& hotkey);

}  // namespace norvale
