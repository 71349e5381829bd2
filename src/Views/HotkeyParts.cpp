#include "Views/HotkeyParts.h"

#include "Foundation/Text.h"
#include "Platform/HotKeys.h"
#include "Platform/Platform.h"
#include "Runtime/Localized.h"

#include <array>
#include <utility>

namespace norvale {

namespace {
constexpr std::array<std::pair<std::uint64_t, const char*>, 4> modifierGlyphs{{
    {0x40000, "⌃"},
    {0x80000, "⌥"},
    {0x20000, "⇧"},
    {0x100000, "⌘"},
}};

constexpr std::array<std::pair<std::uint16_t, const char*>, 20> namedKeys{{
    {122, "F1"}, {120, "F2"}, {99, "F3"},   {118, "F4"},  {96, "F5"},  {97, "F6"},  {98, "F7"},
    {100, "F8"}, {101, "F9"}, {109, "F10"}, {103, "F11"}, {111, "F12"},
    {36, "↩"},   {51, "⌫"},   {117, "⌦"},   {53, "⎋"},    {123, "←"},  {124, "→"},  {125, "↓"}, {126, "↑"},
}};
}  // namespace

std::vector<std::string> hotkeyParts(std::uint64_t modifiers, std::string keyName) {
    std::vector<std::string> parts;
    for (const auto& [bit, glyph] : modifierGlyphs)
        if (modifiers & bit) parts.emplace_back(glyph);
    parts.push_back(std::move(keyName));
    return parts;
}

std::string keyCapName(std::uint16_t keyCode) {
    if (keyCode == 48) return tr("Tab", "The Tab key, in a shortcut like ⌥Tab, as macOS names the key");
    if (keyCode == 49) return tr("Space", "The space bar, in a shortcut like ⌥Space, as macOS names the key");
    for (const auto& [code, name] : namedKeys)
        if (code == keyCode) return name;
    const auto character = platform::hotKeys().translateKey(keyCode);
    if (character && !character->empty()) return text::uppercased(*character);
    return "?";
}

}  // namespace norvale
