#pragma once

// A row's actions as the platform's context menu: one item per line, in order, a separator wherever the
// group changes, each line's key caps turned into its key equivalent, a line's sub-lines as its
// submenu. Items are enabled by their lines alone. The window switcher builds its pin menu here too.

#include "Panel/PanelModel.h"
#include "Platform/Qt/QtMenu.h"

#include <cstdint>
#include <string>
#include <vector>

namespace norvale {

class RowMenu {
public:
    class Runner;

    // What a menu item answers to: the key (lower case, "\r" for Return, the arrow function keys'
    // characters for the arrows) and the modifier flags held with it.
    struct KeyEquivalent {
        std::string key;
        std::uint64_t modifiers = 0;

        bool operator==(const KeyEquivalent&) const = default;
    };

    RowMenu() = delete;

    static std::vector<MenuItem> menu(const std::vector<PanelModel::Action>& lines);

    // Read in order: "⌘", "⇧", "⌥" and "⌃" add their modifiers, any other cap names the key, a later one
    // replacing an earlier one.
    static KeyEquivalent keyEquivalent(const std::vector<std::string>& keys);
};

}  // namespace norvale
