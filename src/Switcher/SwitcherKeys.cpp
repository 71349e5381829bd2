#include "Switcher/SwitcherKeys.h"

#include "Platform/Events.h"

namespace norvale {

namespace {

// Caps lock and the keypad and function flags say nothing about which shortcut the user means.
constexpr std::uint64_t kModifierMask = modifier::shift | modifier::control | modifier::option | modifier::command;

using Action = SwitcherKeys::Action;
using Decision = SwitcherKeys::Decision;

Decision taken(Action action) { return {.action = action, .consumed = true}; }
Decision moving(int dx, int dy) { return {.action = Action::move, .dx = dx, .dy = dy, .consumed = true}; }
// A key the switcher leaves alone: it reaches the search field unless the shortcut is still held.
Decision passing(SwitcherKeys::State state) { return {.consumed = state.watchRunning}; }

}  // namespace

Decision SwitcherKeys::decide(Press press, State state) {
    if (!state.isOpen) return {};
    std::uint64_t modifiers = press.modifierFlags & kModifierMask;
    if (modifiers == modifier::command && press.keyCode == key::p)
        // A held ⌘P would pin and unpin in turn.
        return taken(press.isARepeat ? Action::none : Action::togglePin);
    // The search field's editing commands (⌘A, ⌘V, ⌃A) reach it.
    if (modifiers & (modifier::control | modifier::command)) return passing(state);

    switch (press.keyCode) {
    case key::returnKey:
    case key::keypadEnter: return taken(Action::confirm);
    case key::tab: return moving(modifiers & modifier::shift ? -1 : 1, 0);
    case key::space:
        // A space typed after other text belongs to the query.
        if (!state.queryIsEmpty) return passing(state);
        // A held Space would zoom in and out in turn.
        if (press.isARepeat) return taken(Action::none);
        return taken(state.isZoomed ? Action::zoomOut : Action::zoomIn);
    case key::escape:
        // One level back at a time: the zoom, then the query, then the switcher itself.
        if (state.isZoomed) return taken(Action::zoomOut);
        return taken(state.queryIsEmpty ? Action::end : Action::clearQuery);
    case key::left: return moving(-1, 0);
    case key::right: return moving(1, 0);
    case key::down: return moving(0, 1);
    case key::up: return moving(0, -1);
    default: return passing(state);
    }
}

}  // namespace norvale
