/*
 * Checks which decision the switcher makes for a key press, given the key code, the modifier
 * flags, the repeat mark and the switcher's state. One table holds the rules for an open switcher,
 * and a loop turns its short State into the full SwitcherKeys::State before calling decide. A
 * closed switcher has a test of its own, because there the answer is the same for each key tried.
 * decide takes plain values, so no window or event loop is needed.
 */
#include "Switcher/SwitcherKeys.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace norvale {
namespace {

using Action = SwitcherKeys::Action;
using Decision = SwitcherKeys::Decision;

// Each modifier has a bit of its own, so a case joins them with |: command | capsLock is 0x110000.
// The flags can't be compared as a whole, or caps lock would stop ⌘P from pinning.
constexpr std::uint64_t shift = 0x20000;
constexpr std::uint64_t control = 0x40000;
constexpr std::uint64_t option = 0x80000;
constexpr std::uint64_t command = 0x100000;
constexpr std::uint64_t capsLock = 0x10000;

// Codes name key positions, not characters. keyA is 0, so a zero code is a real key and can't
// stand for "no key".
constexpr std::uint16_t returnKey = 36, keypadEnter = 76, tab = 48, space = 49, escape = 53;
constexpr std::uint16_t left = 123, right = 124, down = 125, up = 126, keyP = 35, keyA = 0, keyV = 9, digit1 = 18;

// The part of the state that a table row varies; {} is an empty query, no zoom and the shortcut
// released.
struct State {
    bool held = false;       // the release watch runs
    bool typed = false;      // the query holds text
    bool zoomed = false;
};

struct Case {
    const char* what;
    std::uint16_t keyCode;
    std::uint64_t flags;
    bool repeat;
    State state;
    Decision decision;
};

// Without an argument the key is swallowed and nothing happens, as for a repeated Space or a
// letter under the held shortcut.
Decision consumed(Action action = Action::none) { return {.action = action, .consumed = true}; }
Decision moves(int dx, int dy) { return {.action = Action::move, .dx = dx, .dy = dy, .consumed = true}; }
Decision goesOn() { return {}; }

TEST(SwitcherKeys, TheKeyTable) {
    // Escape undoes one layer per press: the zoom, then the text, then the switcher itself. With
    // typed and zoomed both set the answer is zoomOut, so the order of these checks matters.
    const Case cases[] = {
        {"Return switches", returnKey, 0, false, {}, consumed(Action::confirm)},
        {"keypad Enter switches", keypadEnter, 0, false, {}, consumed(Action::confirm)},
        {"Return while the shortcut is held", returnKey, option, false, {.held = true}, consumed(Action::confirm)},
        {"Tab moves forward", tab, 0, false, {}, moves(1, 0)},
        {"Shift-Tab moves back", tab, shift, false, {}, moves(-1, 0)},
        {"Tab with Option held moves forward", tab, option, false, {.held = true}, moves(1, 0)},
        {"left", left, 0, false, {}, moves(-1, 0)},
        {"right", right, 0, false, {}, moves(1, 0)},
        {"down", down, 0, false, {}, moves(0, 1)},
        {"up", up, 0, false, {}, moves(0, -1)},
        {"Space on an empty query zooms in", space, 0, false, {}, consumed(Action::zoomIn)},
        {"Space again zooms out", space, 0, false, {.zoomed = true}, consumed(Action::zoomOut)},
        {"a held Space does not flicker", space, 0, true, {}, consumed()},
        {"a held Space while zoomed stays zoomed", space, 0, true, {.zoomed = true}, consumed()},
        {"a space after text reaches the search field", space, 0, false, {.typed = true}, goesOn()},
        {"a space after text while the shortcut is held", space, 0, false, {.held = true, .typed = true}, consumed()},
        {"Escape leaves the zoom first", escape, 0, false, {.typed = true, .zoomed = true}, consumed(Action::zoomOut)},
        {"Escape then empties the query", escape, 0, false, {.typed = true}, consumed(Action::clearQuery)},
        {"Escape then closes", escape, 0, false, {}, consumed(Action::end)},
        {"⌘P pins", keyP, command, false, {}, consumed(Action::togglePin)},
        {"⌘P with caps lock on pins", keyP, command | capsLock, false, {}, consumed(Action::togglePin)},
        {"a held ⌘P toggles once", keyP, command, true, {}, consumed()},
        {"⇧⌘P is not the pin key", keyP, command | shift, false, {}, goesOn()},
        {"⌥⌘P is not the pin key", keyP, command | option, false, {}, goesOn()},
        {"P alone is typed", keyP, 0, false, {}, goesOn()},
        {"⌘A reaches the search field", keyA, command, false, {}, goesOn()},
        {"⌘V reaches the search field", keyV, command, false, {}, goesOn()},
        {"⌃A reaches the search field", keyA, control, false, {}, goesOn()},
        {"⌘V is swallowed while the shortcut is held", keyV, command, false, {.held = true}, consumed()},
        {"⌘-Return is not a switch", returnKey, command, false, {}, goesOn()},
        {"⌃-Escape is not a close", escape, control, false, {}, goesOn()},
        {"a letter is typed", keyA, 0, false, {}, goesOn()},
        {"a digit is typed", digit1, 0, false, {}, goesOn()},
        {"a shifted letter is typed", keyA, shift, false, {}, goesOn()},
        {"a letter is swallowed while the shortcut is held", keyA, option, false, {.held = true}, consumed()},
    };
    for (const Case& c : cases) {
        // queryIsEmpty is the reverse of typed, so a row with a default State has the empty query
        // on which Space zooms.
        SwitcherKeys::State state{.isOpen = true, .watchRunning = c.state.held, .queryIsEmpty = !c.state.typed,
                                  .isZoomed = c.state.zoomed};
        Decision decision = SwitcherKeys::decide({c.keyCode, c.flags, c.repeat}, state);
        EXPECT_EQ(decision, c.decision) << c.what;
    }
}

TEST(SwitcherKeys, AClosedSwitcherTakesNoKey) {
    for (std::uint16_t key : {returnKey, escape, space, tab, left, keyP, keyA}) {
        // The watch runs here, which in an open switcher would swallow a plain letter; being
        // closed has to win over it.
        EXPECT_EQ(SwitcherKeys::decide({key, 0, false}, {.isOpen = false, .watchRunning = true}), goesOn()) << key;
        EXPECT_EQ(SwitcherKeys::decide({key, command, false}, {.isOpen = false}), goesOn()) << key;
    }
}

}  // namespace
}  // namespace norvale
