#pragma once

// The lines of the menu-bar item's menu, worked out afresh each time it opens from the shortcuts, the
// pins and the update state of that moment:
//
//   Search Tabs              ⌥Space
//   Back to Where You Were   ⌃⌥,
//   ---
//   Pinned                             (or "No pins yet", disabled)
//   <title>  ·  <host or app>   ⌥1     (a key only for a pin shortcut that is registered)
//   ---
//   Check for Updates…                 (or "Install Norvale <version>…"; enabled with updates set up)
//   Settings…                ⌘,
//   Permissions…
//   ---
//   Quit Norvale             ⌘Q

#include "System/Hotkey.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace norvale {

class MenuBarMenu {
public:
    enum class Action { none, openPanel, goBack, openPin, checkForUpdates, openSettings, openPermissions, quit };

    struct Line {
        std::string title;
        Action action = Action::none;
        std::string keyEquivalent;  // "" for none
        std::uint64_t modifiers = 0;
        bool enabled = true;
        bool isSeparator = false;
        bool isHeader = false;
        // A pin line's position in the pin list.
        int tag = 0;

        bool operator==(const Line&) const = default;
    };

    // One pin as its line names it: its title and what follows the separator.
    struct PinLine {
        std::string title;
        std::string detail;
    };

    // A shortcut as a menu shows it: the key equivalent (`Hotkey::menuKey`) and its modifier bits.
    struct Shortcut {
        std::string key;
        std::uint64_t modifiers = 0;

        static Shortcut of(const Hotkey& hotkey) { return {hotkey.menuKey(), hotkey.modifiers}; }
    };

    struct State {
        std::optional<Shortcut> panel;
        std::optional<Shortcut> back;
        std::vector<PinLine> pins;  // in slot order
        // The pin slots (1 to 9) whose Option-digit shortcut is registered now.
        std::set<int> registeredPinSlots;
        bool updatesConfigured = false;
        std::optional<std::string> availableVersion;
    };

    // Titles longer than this many characters keep one fewer and end in an ellipsis.
    static constexpr std::size_t kLongestTitle = 48;

    static std::vector<Line> lines(const State& state);
    // "<title>  ·  <detail>", the title cut to fit.
    static std::string pinTitle(std::string_view title, std::string_view detail);
};

}  // namespace norvale
