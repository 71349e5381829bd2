#pragma once

// The keyboard layouts the simulated Mac offers, as tables from key code to the character the layout
// shows for that key with no modifiers and no dead keys.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace norvale::sim {

inline constexpr const char* usLayout = "com.apple.keylayout.US";
inline constexpr const char* germanLayout = "com.apple.keylayout.German";

// The layout's name as the input menu shows it; empty for an unknown layout.
std::string keyboardLayoutName(std::string_view identifier);
// What the layout types for the key, for display; nullopt when it types nothing.
std::optional<std::string> translateKeyCode(std::string_view identifier, std::uint16_t keyCode);

}  // namespace norvale::sim
