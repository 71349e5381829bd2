#pragma once

// Opens System Settings at a pane of Privacy & Security, for the permission the user is asked to give.

#include <optional>
#include <string>
#include <string_view>

namespace norvale::SystemSettingsPane {

inline constexpr const char* accessibility = "Privacy_Accessibility";
inline constexpr const char* screenCapture = "Privacy_ScreenCapture";
inline constexpr const char* automation = "Privacy_Automation";
inline constexpr const char* allFiles = "Privacy_AllFiles";

// The address of the pane; none when the anchor doesn't make a valid address.
std::optional<std::string> address(std::string_view anchor);

// Brings System Settings forward on the pane; opens nothing for an anchor that makes no valid address.
void open(std::string_view anchor);

}  // namespace norvale::SystemSettingsPane
