#pragma once

// What a key does while the window switcher is open, decided from the key and the switcher's state
// alone; the controller carries the answer out.
//
// The switcher's own keys act; every other key goes on to the search field, except while the user still
// holds the modifiers of a counted shortcut press: then a stray key would type into the search field in
// the middle of the switch, so it is swallowed.

#include <cstdint>

namespace norvale {

class SwitcherKeys {
public:
    SwitcherKeys() = delete;

    struct Press {
        std::uint16_t keyCode = 0;
        std::uint64_t modifierFlags = 0;
        bool isARepeat = false;
    };

    struct State {
        bool isOpen = false;
        // The release watch runs: the shortcut's modifiers are still held after a counted press.
        bool watchRunning = false;
        // The query as typed, spaces included, is empty.
        bool queryIsEmpty = true;
        bool isZoomed = false;
    };

    enum class Action { none, togglePin, confirm, move, zoomIn, zoomOut, end, clearQuery };

    struct Decision {
        Action action = Action::none;
        // For `move`: the step in columns and rows; the switcher's keys always wrap.
        int dx = 0;
        int dy = 0;
        // The switcher took the key; otherwise it goes on to the panel and its search field.
        bool consumed = false;
        bool operator==(const Decision&) const = default;
    };

    static Decision decide(Press press, State state);
};

}  // namespace norvale
