/*
 * Turns a key press into a command by looking it up in a constant table picked by the panel's
 * state. decide() cuts the event's flags down to four modifiers, walks that table and returns the
 * first row whose key fits and whose modifiers are equal. caps() reads the normal table the other
 * way, from command to key, so the caps drawn in menus follow the very rows that run the commands.
 * No mutable state is kept, so calls need no order among themselves.
 */
#include "Panel/PanelKeys.h"

#include "Platform/Events.h"

#include <algorithm>
#include <array>

namespace norvale {

namespace {

using Command = PanelKeys::Command;
using Row = PanelKeys::Row;

// A row with `none` matches when all four modifiers are up, since decide() compares for equality:
// Shift with Down finds no row in any table.
constexpr std::uint64_t none = 0;
constexpr std::uint64_t shift = modifier::shift;
constexpr std::uint64_t control = modifier::control;
constexpr std::uint64_t command = modifier::command;
constexpr std::uint64_t shiftCommand = modifier::shift | modifier::command;
constexpr std::uint64_t optionCommand = modifier::option | modifier::command;

// Typing finds no row here and swallowsOthers() is false for this state, so the letters of the new
// name go on.
constexpr std::array renaming{
    Row{key::returnKey, none, Command::commitRename},
    Row{key::escape, none, Command::cancelRename},
};

constexpr std::array cycling{
    Row{key::returnKey, none, Command::confirm},
    Row{key::escape, none, Command::hide},
    Row{key::down, none, Command::step, +1},
    Row{key::up, none, Command::step, -1},
};

constexpr std::array picker{
    Row{key::returnKey, none, Command::openThere},
    Row{key::escape, none, Command::closePicker},
    Row{key::down, none, Command::movePicker, +1},
    Row{key::up, none, Command::movePicker, -1},
};

// Command-K closes here and toggles in the normal table, so the same shortcut opens the menu and
// shuts it.
constexpr std::array menu{
    Row{key::returnKey, none, Command::runLine},
    Row{key::k, command, Command::closeMenu},
    Row{key::escape, none, Command::closeMenu},
    Row{key::down, none, Command::moveMenu, +1},
    Row{key::up, none, Command::moveMenu, -1},
};

// Row order matters to caps(), which takes a command's first fitting row: the arrows stand before
// Control-N and Control-P, so a hint for a move by one shows the arrow. No two rows share both key
// and modifiers, so for decide() the order is free.
constexpr std::array normal{
    Row{key::tab, shift, Command::cycleAccount, -1},
    Row{key::tab, none, Command::cycleAccount, +1},
    Row{key::k, command, Command::toggleActions},
    Row{key::down, none, Command::move, +1},
    Row{key::n, control, Command::move, +1},
    Row{key::up, none, Command::move, -1},
    Row{key::p, control, Command::move, -1},
    Row{key::pageUp, none, Command::move, -8},
    Row{key::pageDown, none, Command::move, +8},
    Row{key::returnKey, none, Command::confirm},
    Row{key::returnKey, command, Command::nextAccount},
    Row{key::escape, none, Command::escape},
    Row{key::p, command, Command::togglePin},
    Row{key::g, command, Command::nextMode},
    Row{key::z, command, Command::undoDelete},
    Row{key::c, shiftCommand, Command::copy},
    Row{key::w, shiftCommand, Command::closeDuplicates},
    Row{key::w, command, Command::closeTab},
    Row{key::t, shiftCommand, Command::reopenClosed},
    Row{key::left, none, Command::collapse},
    Row{key::right, none, Command::expand},
    Row{key::up, optionCommand, Command::movePin, -1},
    Row{key::down, optionCommand, Command::movePin, +1},
};

// The cap of each key the normal table holds, as the system's menus draw it.
std::string keyCap(std::uint16_t keyCode) {
    switch (keyCode) {
    case key::z: return "Z";
    case key::c: return "C";
    case key::g: return "G";
    case key::w: return "W";
    case key::t: return "T";
    case key::k: return "K";
    case key::p: return "P";
    case key::n: return "N";
    case key::returnKey: return "↩";
    case key::tab: return "⇥";
    case key::escape: return "⎋";
    case key::pageUp: return "⇞";
    case key::pageDown: return "⇟";
    case key::left: return "←";
    case key::right: return "→";
    case key::down: return "↓";
    case key::up: return "↑";
    // caps() appends even this empty text, so a new key in the normal table needs a case of its
    // own above.
    default: return {};
    }
}

bool matches(const Row& row, std::uint16_t keyCode) {
    // The row keeps Return's code for both keys, so a hint draws ↩ whichever of them is pressed.
    if (row.keyCode == key::returnKey) return keyCode == key::returnKey || keyCode == key::keypadEnter;
    return row.keyCode == keyCode;
}

}  // namespace

std::uint64_t PanelKeys::relevant(std::uint64_t modifierFlags) {
    return modifierFlags & (modifier::shift | modifier::control | modifier::option | modifier::command);
}

std::span<const Row> PanelKeys::table(State state) {
    switch (state) {
    case State::renaming: return renaming;
    case State::cycling: return cycling;
    case State::picker: return picker;
    case State::menu: return menu;
    case State::normal: return normal;
    }
    // Reached just by a value outside the enumeration; the empty span then makes decide() find no
    // row.
    return {};
}

std::optional<Row> PanelKeys::decide(State state, std::uint16_t keyCode, std::uint64_t modifierFlags) {
    std::uint64_t held = relevant(modifierFlags);
    for (const Row& row : table(state)) {
        // Equality rather than a subset test keeps close shortcuts apart: with Shift and Command
        // held, W fails the closeTab row and matches closeDuplicates.
        if (matches(row, keyCode) && row.modifiers == held) return row;
    }
    return std::nullopt;
}

std::vector<std::string> PanelKeys::caps(Command command, std::int64_t delta) {
    auto found = std::ranges::find_if(normal, [&](const Row& row) {
        // A delta of 0 accepts the command's first row whatever its own delta, so cycleAccount
        // without one gives Shift-Tab. With +1, movePin passes over its Up row and gives ⌥, ⌘, ↓.
        return row.command == command && (delta == 0 || row.delta == delta);
    });
    if (found == normal.end()) return {};
    std::vector<std::string> caps;
    if (found->modifiers & modifier::control) caps.emplace_back("⌃");
    if (found->modifiers & modifier::option) caps.emplace_back("⌥");
    if (found->modifiers & modifier::command) caps.emplace_back("⌘");
    if (found->modifiers & modifier::shift) caps.emplace_back("⇧");
    caps.push_back(keyCap(found->keyCode));
    return caps;
}

bool PanelKeys::swallowsOthers(State state) { return state == State::cycling || state == State::picker; }

}  // namespace norvale
