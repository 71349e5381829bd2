/*
 * Makes the system call first and records the choice only after it succeeds.
 */
#include "System/LoginItemSwitch.h"

#include "Platform/LoginItem.h"
#include "Platform/Platform.h"
#include "System/UserDefaults.h"

namespace norvale::LoginItemSwitch {

std::optional<std::string> set(bool on) {
    auto& loginItem = platform::loginItem();
    auto result = on ? loginItem.registerMainApp() : loginItem.unregisterMainApp();
    // A returned string means failure even when its text is empty, so callers test for presence.
    if (!result) return result.error().localizedDescription;
    UserDefaults::app().set(openAtLoginKey, on);
    return std::nullopt;
}

}  // namespace norvale::LoginItemSwitch
