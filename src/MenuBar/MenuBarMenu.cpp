/*
 * Turns a snapshot of shortcuts, pins and update state into the ordered lines of the menu, without
 * touching the live objects behind them. `lines` builds the list from top to bottom, with
 * `actionLine` adding the optional shortcuts and `pinTitle` the text of the pin lines. The result
 * depends on the given state and the translated strings, so the caller has to pass a new state to
 * see a change.
 */
#include "MenuBar/MenuBarMenu.h"

#include "Foundation/Text.h"
#include "Runtime/Localized.h"

namespace norvale {

namespace {

// Pins past this slot still get a line, but no key, which keeps every pin key a single digit.
constexpr int kPinShortcuts = 9;

// Without a shortcut the key stays empty and the modifiers zero, and the line still runs its
// action.
MenuBarMenu::Line actionLine(std::string title, MenuBarMenu::Action action,
                             const std::optional<MenuBarMenu::Shortcut>& shortcut) {
    MenuBarMenu::Line line{.title = std::move(title), .action = action};
    if (shortcut) {
        line.keyEquivalent = shortcut->key;
        line.modifiers = shortcut->modifiers;
    }
    return line;
}

MenuBarMenu::Line separator() { return {.enabled = false, .isSeparator = true}; }

}  // namespace

std::string MenuBarMenu::pinTitle(std::string_view title, std::string_view detail) {
    // The limit counts the ellipsis: 48 characters stay whole, while 49 become the first 47 and
    // "…", 48 again. The detail is added after the cut and is not shortened, so the whole line can
    // be longer.
    std::string shown = text::characterCount(title) > kLongestTitle ? text::prefix(title, kLongestTitle - 1) + "…" : std::string(title);
    return shown + "  ·  " + std::string(detail);
}

std::vector<MenuBarMenu::Line> MenuBarMenu::lines(const State& state) {
    std::vector<Line> lines;
    lines.push_back(actionLine(tr("Search Tabs", "Menu bar menu line: opens the panel"), Action::openPanel, state.panel));
    lines.push_back(actionLine(tr("Back to Where You Were", "Menu bar menu line: goes back to the previous tab or window"),
                               Action::goBack, state.back));
    lines.push_back(separator());

    // This line keeps the default action `none`, so it has nothing to run.
    if (state.pins.empty()) {
        lines.push_back({.title = tr("No pins yet", "Menu bar menu line, disabled: nothing is pinned"), .enabled = false});
    } else {
        lines.push_back({.title = tr("Pinned", "Section header: pinned tabs"), .enabled = false, .isHeader = true});
        for (std::size_t i = 0; i < state.pins.size(); ++i) {
            // The slot picks the key and the tag finds the pin, one apart: the first pin has slot
            // 1 and tag 0, the tenth slot 10 and tag 9.
            const int slot = static_cast<int>(i) + 1;
            Line line{.title = pinTitle(state.pins[i].title, state.pins[i].detail),
                      .action = Action::openPin,
                      .tag = static_cast<int>(i)};
            // Only a shortcut that is really there is shown: an Option-digit another shortcut owns, or one
            // the system refused, would promise a key that does nothing.
            if (slot <= kPinShortcuts && state.registeredPinSlots.contains(slot)) {
                line.keyEquivalent = std::to_string(slot);
                line.modifiers = Hotkey::option;
            }
            lines.push_back(std::move(line));
        }
    }
    lines.push_back(separator());

    // A waiting version changes only the wording; both forms run `checkForUpdates`, and both are
    // disabled while updates are not configured.
    std::string update = state.availableVersion
                             ? trf("Install Norvale {}…", "Menu bar menu line: a newer version is waiting; its number",
                                   *state.availableVersion)
                             : tr("Check for Updates…", "Menu bar menu line: checks for a new version now");
    lines.push_back({.title = std::move(update), .action = Action::checkForUpdates, .enabled = state.updatesConfigured});
    lines.push_back({.title = tr("Settings…", "Menu bar menu line, as macOS names it"),
                     .action = Action::openSettings,
                     .keyEquivalent = ",",
                     .modifiers = Hotkey::command});
    lines.push_back({.title = tr("Permissions…", "Menu bar menu line: opens Settings on the Permissions section"),
                     .action = Action::openPermissions});
    lines.push_back(separator());
    lines.push_back({.title = tr("Quit Norvale", "Menu bar menu line, as macOS words Quit; the app's name stays"),
                     .action = Action::quit,
                     .keyEquivalent = "q",
                     .modifiers = Hotkey::command});
    return lines;
}

}  // namespace norvale
