/*
 * Gives each settings section its stored name, translated title, symbol and tint, and sets the
 * order and grouping of the sidebar. A section is a plain value around an enum, and its properties
 * are switches over that enum. The returns after the switches serve only a value outside it.
 * allCases and groups are separate lists, so a new section has to be added to both as well as to
 * each switch.
 */
#include "Settings/SettingsSection.h"

#include "Runtime/Localized.h"

namespace norvale {

// fromRawValue and the search index walk this list; a section left out could not be read back from
// its name or found by its own title.
const std::array<SettingsSection, 6> SettingsSection::allCases{Case::general, Case::browsers, Case::shortcuts,
                                                               Case::pins,    Case::permissions, Case::about};

std::optional<SettingsSection> SettingsSection::fromRawValue(std::string_view rawValue) {
    // The comparison is exact: "pins" gives a section, "Pins" gives none.
    for (const SettingsSection section : allCases)
        if (section.rawValue() == rawValue) return section;
    return std::nullopt;
}

// fromRawValue reads these names back and SettingsSearch puts them in its ids, so changing one
// makes a name kept from before unknown.
std::string_view SettingsSection::rawValue() const {
    switch (value) {
    case Case::general: return "general";
    case Case::browsers: return "browsers";
    case Case::shortcuts: return "shortcuts";
    case Case::pins: return "pins";
    case Case::permissions: return "permissions";
    case Case::about: return "about";
    }
    return "general";
}

std::string SettingsSection::title() const {
    switch (value) {
    case Case::general: return tr("General", "Settings section");
    case Case::browsers:
        return tr("Browsers", "Settings section: the browsers installed and what Norvale can do with each");
    case Case::shortcuts: return tr("Shortcuts", "Settings section: the keyboard shortcuts");
    case Case::pins: return tr("Pins", "Settings section: the pinned tabs");
    case Case::permissions:
        return tr("Permissions", "Settings section: Accessibility, Screen Recording and the browsers");
    case Case::about: return tr("About", "Settings section: the version and the welcome");
    }
    // Outside the enum the title is empty, while the name, symbol and tint fall back to those of
    // General.
    return {};
}

std::string_view SettingsSection::symbol() const {
    switch (value) {
    case Case::general: return "gearshape.fill";
    case Case::browsers: return "globe";
    case Case::shortcuts: return "command";
    case Case::pins: return "pin.fill";
    case Case::permissions: return "hand.raised.fill";
    case Case::about: return "info";
    }
    return "gearshape.fill";
}

Color SettingsSection::tint() const {
    switch (value) {
    case Case::general: return Color::rgb255(142, 142, 147);
    case Case::browsers: return Color::rgb255(42, 120, 214);
    case Case::shortcuts: return Color::rgb255(255, 159, 10);
    case Case::pins: return Color::rgb255(229, 56, 59);
    case Case::permissions: return Color::rgb255(90, 140, 204);
    case Case::about: return Color::rgb255(110, 110, 115);
    }
    return Color::rgb255(142, 142, 147);
}

// The first group has no label, so the sidebar starts straight with its rows. Read one after the
// other, the groups keep the order of allCases.
std::vector<SettingsSection::Group> SettingsSection::groups() {
    return {
        {std::nullopt, {Case::general, Case::browsers, Case::shortcuts, Case::pins}},
        {tr("App", "A group in the Settings sidebar: Permissions and About"), {Case::permissions, Case::about}},
    };
}

}  // namespace norvale
