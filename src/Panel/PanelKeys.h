#pragma once

// What a key-down event aimed at the panel stands for, decided from the panel's state and the key alone;
// the panel model carries the command out. Each state has its table; a table's first row whose key and
// modifiers match decides. Only Shift, Control, Option and Command count, and a row's modifiers must
// equal them exactly: Caps Lock, the fn key and the numeric-pad flag never change what a key does.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace norvale {

class PanelKeys {
public:
    PanelKeys() = delete;

    // In the order they are tested: the first that holds picks the table.
    enum class State { renaming, cycling, picker, menu, normal };

    enum class Command {
        commitRename, cancelRename,                 // renaming
        confirm, hide, step,                        // cycling
        openThere, closePicker, movePicker,         // the "Open in" picker
        runLine, closeMenu, moveMenu,               // the actions menu
        cycleAccount, toggleActions, move, nextAccount, escape, togglePin, nextMode, undoDelete, copy,
        closeDuplicates, closeTab, reopenClosed, collapse, expand, movePin,
    };

    // One row of a table. Return in a row stands for Return and for the keypad's Enter.
    struct Row {
        std::uint16_t keyCode = 0;
        std::uint64_t modifiers = 0;
        Command command = Command::confirm;
        std::int64_t delta = 0;  // for the commands that move or step: by how much
    };

    // Shift, Control, Option and Command of the event's flags.
    static std::uint64_t relevant(std::uint64_t modifierFlags);
    // The state's table, in the order its rows are tested.
    static std::span<const Row> table(State state);
    // The first row of the state's table that matches; none when no row does.
    static std::optional<Row> decide(State state, std::uint16_t keyCode, std::uint64_t modifierFlags);
    // A key no row of the table matches is swallowed while cycling and in the picker, so that it never
    // reaches the search field; in the other states it goes on.
    static bool swallowsOthers(State state);
    // The key caps that menus and hints show for a command of the normal table: its modifiers ("⌥", "⌘",
    // "⇧", in that order), then its key ("P", "↑", "↩"). Of a command that moves, the row that moves by
    // `delta`. Empty for a command the normal table doesn't hold.
    static std::vector<std::string> caps(Command command, std::int64_t delta = 0);
};

}  // namespace norvale
