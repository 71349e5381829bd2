#pragma once

// The user's choice of light, dark or the Mac's own appearance, kept under "appearance" and applied to
// the whole application. A fresh installation is dark whatever the Mac uses.
//
// Named apart from the platform's `Appearance` (the system's named appearances, aqua and darkAqua),
// which is what a choice is applied as.

#include "Foundation/Settings.h"
#include "Platform/Application.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace norvale {

class AppearanceChoice {
public:
    enum class Case { dark, light, system };

    static constexpr const char* defaultsKey = settings::appearance.key;

    constexpr AppearanceChoice(Case value) : value(value) {}

    // In the order the settings' picker shows them.
    static const std::array<AppearanceChoice, 3> allCases;

    // "dark", "light" or "system"; none for any other text, other capitals included.
    static std::optional<AppearanceChoice> fromRawValue(std::string_view rawValue);
    std::string_view rawValue() const;
    // The identity in lists: the raw value.
    std::string_view id() const { return rawValue(); }
    std::string title() const;
    // What the application is set to: darkAqua, aqua, or nothing of its own so that it follows macOS.
    std::optional<Appearance> applied() const;

    // The stored choice; a missing or unknown value reads as dark.
    static AppearanceChoice current();
    // Sets the application's appearance from `current`.
    static void apply();

    Case value;

    bool operator==(const AppearanceChoice&) const = default;
};

}  // namespace norvale
