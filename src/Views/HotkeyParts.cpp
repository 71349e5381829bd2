/*
 * Turns a set of modifier bits and a key name into separate cap texts; the Hotkey overload only
 * unpacks its argument for the other one.
 */
#include "Views/HotkeyParts.h"

#include <array>
#include <utility>

namespace norvale {

namespace {
constexpr std::array<std::pair<std::uint64_t, const char*>, 4> modifierGlyphs{{
    {Hotkey::control, "⌃"},
    {Hotkey::option, "⌥"},
    {Hotkey::shift, "⇧"},
    {Hotkey::command, "⌘"},
}};
}  // namespace

std::vector<std::string> hotkeyParts(std::uint64_t modifiers, std::string keyName) {
    std::vector<std::string> parts;
    // Control and Command with "K" give "⌃", "⌘", "K"; with no known bit set, the name stands
    // alone.
    for (const auto& [bit, glyph] : modifierGlyphs)
        if (modifiers & bit) parts.emplace_back(glyph);
    parts.push_back(std::move(keyName));
    return parts;
}

std::vector<std::string> hotkeyParts(const Hotkey& hotkey) { return hotkeyParts(hotkey.modifiers, hotkey.keyName()); }

}  // namespace norvale
