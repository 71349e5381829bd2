/*
 * Reads the stored appearance text, turns it into a choice and sets that on the application:
 * `apply` calls `current`, which parses with `fromRawValue`, and passes on what `applied` gives.
 */
#include "System/AppearanceChoice.h"

#include "Platform/Platform.h"
#include "Runtime/Localized.h"
#include "System/UserDefaults.h"

namespace norvale {

const std::array<AppearanceChoice, 3> AppearanceChoice::allCases{Case::dark, Case::light, Case::system};

std::optional<AppearanceChoice> AppearanceChoice::fromRawValue(std::string_view rawValue) {
    // Compares against `rawValue`, so reading and writing share one set of strings; a choice left
    // out of `allCases` could be stored but not read back.
    for (const AppearanceChoice choice : allCases)
        if (choice.rawValue() == rawValue) return choice;
    return std::nullopt;
}

std::string_view AppearanceChoice::rawValue() const {
    switch (value) {
    case Case::dark: return "dark";
    case Case::light: return "light";
    case Case::system: return "system";
    }
    // Reached only with a value outside the three enumerators; `applied` ends in dark for it as
    // well.
    return "dark";
}

std::string AppearanceChoice::title() const {
    switch (value) {
    case Case::dark: return tr("Dark", "Settings › General › Appearance: dark whatever the Mac is");
    case Case::light: return tr("Light", "Settings › General › Appearance: light whatever the Mac is");
    case Case::system: return tr("Same as the Mac", "Settings › General › Appearance: follows the Mac's own setting");
    }
    return {};
}

std::optional<Appearance> AppearanceChoice::applied() const {
    switch (value) {
    case Case::dark: return Appearance::darkAqua;
    case Case::light: return Appearance::aqua;
    case Case::system: return std::nullopt;
    }
    return Appearance::darkAqua;
}

AppearanceChoice AppearanceChoice::current() {
    std::string stored = UserDefaults::app().text(defaultsKey).value_or(settings::appearance.fallback);
    // A missing text has already become the setting's fallback; this one catches text such as
    // "Dark", which matches no raw value.
    return fromRawValue(stored).value_or(Case::dark);
}

void AppearanceChoice::apply() { platform::application().setAppearance(current().applied()); }

}  // namespace norvale
