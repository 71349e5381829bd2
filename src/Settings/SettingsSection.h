#pragma once

// The six sections of the settings window, in sidebar order. The opener, the search and the pages name
// them; the raw value is what a section is known by outside the window (a stored or passed-on name).

#include "ViewKit/Color.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norvale {

class SettingsSection {
public:
    enum class Case { general, browsers, shortcuts, pins, permissions, about };

    constexpr SettingsSection(Case value) : value(value) {}

    // In sidebar order.
    static const std::array<SettingsSection, 6> allCases;

    // The raw value back to its section; none for any other text.
    static std::optional<SettingsSection> fromRawValue(std::string_view rawValue);
    std::string_view rawValue() const;
    // Looked up in the current language.
    std::string title() const;
    // A system symbol name, drawn in `tint` by the sidebar rows.
    std::string_view symbol() const;
    Color tint() const;

    // The sidebar's groups, each with an optional label.
    struct Group {
        std::optional<std::string> label;
        std::vector<SettingsSection> sections;
    };
    static std::vector<Group> groups();

    Case value;

    bool operator==(const SettingsSection&) const = default;
};

}  // namespace norvale
