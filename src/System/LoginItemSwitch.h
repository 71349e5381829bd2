#pragma once

// Opening at login, switched through the service-management interface. The last choice that took is
// kept under "openAtLogin"; a refused change leaves it as it was.
//
// Named apart from the platform's `LoginItem`, the interface it calls.

#include "Foundation/Settings.h"

#include <optional>
#include <string>

namespace norvale::LoginItemSwitch {

inline constexpr const char* openAtLoginKey = settings::openAtLogin.key;

// Registers or unregisters the program as a login item. Nothing on success; otherwise the system's
// error text, for the caller to show under its switch.
std::optional<std::string> set(bool on);

}  // namespace norvale::LoginItemSwitch
