#include "ViewKit/HotkeyParts.h"

namespace norvale {

std::vector<std::string> hotkeyParts(std::uint64_t modifiers, std::string keyName) {
    std::vector<std::string> parts;
    for (const auto& [bit, glyph] : Hotkey::modifierGlyphs)
        if (modifiers & bit) parts.emplace_back(glyph);
    parts.push_back(std::move(keyName));
    return parts;
}

std::vector<std::string> hotkeyParts(const Hotkey& hotkey) { return hotkeyParts(hotkey.modifiers, hotkey.keyName()); }

}  // namespace norvale
