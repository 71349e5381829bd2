/*
 * Maps one key press to the recorder's next state, keeping no state itself.
 */
#include "Welcome/ShortcutRecorder.h"

namespace norvale {

ShortcutRecorder::Outcome ShortcutRecorder::key(State state, const Event& event, const std::set<Hotkey>& takenByMac) {
    if (state == State::idle) return {State::idle};
    // Compared by key code alone, so Escape with modifiers also cancels.
    if (event.keyCode == escapeKey) return {State::idle};
    const std::optional<Hotkey> hotkey = Hotkey::from(event);
    if (!hotkey) return {state};
    if (takenByMac.contains(*hotkey)) return {State::refused};
    return {State::idle, hotkey};
}

}  // namespace norvale
