#pragma once

// The shortcut step's recorder as a state machine: idle, recording, or recording after a keystroke
// macOS keeps was refused. A key press while recording either stops it (Escape), is ignored (no
// Control, Option or Command and not a function key), is refused (macOS keeps it) or records the new
// panel shortcut and stops.

#include "Platform/Events.h"
#include "System/Hotkey.h"

#include <optional>
#include <set>

namespace norvale {

class ShortcutRecorder {
public:
    enum class State { idle, recording, refused };

    struct Outcome {
        State next = State::idle;
        // The keystroke to bind to the panel, for a recorded one.
        std::optional<Hotkey> record;
        bool operator==(const Outcome&) const = default;
    };

    static constexpr std::uint16_t escapeKey = 53;

    // The button: starts recording when idle, stops it otherwise.
    static State pressed(State state) { return state == State::idle ? State::recording : State::idle; }
    // A key-down event in `state`. Idle, the recorder hears no keys.
    static Outcome key(State state, const Event& event, const std::set<Hotkey>& takenByMac);

    static bool isRecording(State state) { return state != State::idle; }
};

}  // namespace norvale
