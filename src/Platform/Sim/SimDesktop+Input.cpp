// Keyboard input on the simulated desktop as tests drive it: the user's key and flags events, hot keys
// pressed and held by other apps, the layout in force.

#include "Platform/Sim/SimDesktop+State.h"

#include <fmt/format.h>

#include <algorithm>

namespace norvale::sim {

namespace {

// The modifier key codes and the flag each one holds down.
std::optional<std::uint64_t> modifierFlagOfKey(std::uint16_t keyCode) {
    // Two key codes can share a flag: 54 and 55 both give command. A code that is no modifier
    // gives nothing, which leaves `keysDown` untouched in `deliverEvent`.
    switch (keyCode) {
    case 54:
    case 55: return modifier::command;
    case 56:
    case 60: return modifier::shift;
    case 58:
    case 61: return modifier::option;
    case 59:
    case 62: return modifier::control;
    case 57: return modifier::capsLock;
    case 63: return modifier::function;
    default: return std::nullopt;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Events

std::optional<Event> SimDesktop::postEvent(Event event) { return deliverEvent(event, false); }

// Reaches the program's local monitors even while another app is in front, whereas `postEvent`
// goes by the frontmost app.
std::optional<Event> SimDesktop::typeInProgram(Event event) { return deliverEvent(event, true); }

// Works in two steps: under the lock it updates the key state and collects the monitors concerned,
// then it calls their handlers with its lock released, so a handler can call back into the
// desktop. Returns the event as the local monitors left it, or nothing when one of them swallowed
// it.
std::optional<Event> SimDesktop::deliverEvent(Event event, bool toProgram) {
    // These shared pointers keep the monitors alive through the calls below, even if their owners
    // let go of them in the meantime.
    std::vector<std::shared_ptr<DesktopInput::LocalMonitor>> local;
    std::vector<std::shared_ptr<DesktopInput::GlobalMonitor>> global;
    {
        std::lock_guard lock(mutex);
        switch (event.type) {
        case EventType::keyDown: state->input.keysDown.insert(event.keyCode); break;
        case EventType::keyUp: state->input.keysDown.erase(event.keyCode); break;
        case EventType::flagsChanged:
            // The event does not say whether the key went down or up, so its flag decides: code 56
            // with shift set is added to `keysDown`, and without shift it is removed.
            if (auto flag = modifierFlagOfKey(event.keyCode)) {
                if (event.modifierFlags & *flag)
                    state->input.keysDown.insert(event.keyCode);
                else
                    state->input.keysDown.erase(event.keyCode);
            }
            break;
        default: break;
        }
        // Other kinds of event leave the stored modifiers as the last key or flags event set them.
        if (event.type == EventType::keyDown || event.type == EventType::keyUp || event.type == EventType::flagsChanged)
            state->input.modifierFlags = event.modifierFlags;
        EventMask mask = eventMask(event.type);
        // Events go to the program's own windows only while it is the active app; otherwise they belong
        // to another app and the program may only watch.
        if (toProgram || state->apps.frontmost == state->apps.ownPid) {
            // The list holds weak pointers, so a monitor that is gone fails to lock and is passed
            // over.
            for (const auto& weak : state->input.localMonitors)
                if (auto monitor = weak.lock(); monitor && (monitor->mask & mask)) local.push_back(monitor);
        } else {
            for (const auto& weak : state->input.globalMonitors)
                if (auto monitor = weak.lock(); monitor && (monitor->mask & mask)) global.push_back(monitor);
        }
    }
    std::optional<Event> passing = event;
    for (const auto& monitor : local) {
        // Each handler gets what the one before it returned, so a change carries on down the
        // chain. The first to return nothing ends it, and `passing` is therefore never empty when
        // dereferenced.
        passing = monitor->handler(*passing);
        if (!passing) return std::nullopt;
    }
    // Watching monitors get the event as posted, and what they return is not used. Only one of the
    // two lists can have entries, so `passing` is still the original event here.
    for (const auto& monitor : global) monitor->handler(event);
    return passing;
}

void SimDesktop::setKeyRepeat(double delay, double interval) {
    std::lock_guard lock(mutex);
    state->input.keyRepeatDelay = delay;
    state->input.keyRepeatInterval = interval;
}

// ---------------------------------------------------------------------------------------------------
// Hot keys

void SimDesktop::holdHotKey(std::uint16_t keyCode, std::uint32_t modifiers, std::string holder) {
    std::lock_guard lock(mutex);
    state->input.heldHotKeys.push_back(DesktopInput::HeldHotKey{keyCode, modifiers, std::move(holder)});
}

// The program's own registrations are searched before those held by other apps, and the first
// match takes the press. Modifiers must be equal, not merely included: a combination registered
// with command alone is not found by command and shift. With no match nothing happens.
void SimDesktop::pressHotKey(std::uint16_t keyCode, std::uint32_t modifiers) {
    std::lock_guard lock(mutex);
    for (const auto& registered : state->input.registeredHotKeys) {
        if (registered.registration.keyCode == keyCode && registered.registration.modifiers == modifiers) {
            // `postHotKeyEvent` locks the mutex that is already held here, so it has to be one
            // that the same thread can lock again.
            postHotKeyEvent(HotKeyEvent{static_cast<std::uint32_t>(HotKeyEventKind::pressed), registered.registration.id});
            return;
        }
    }
    for (const auto& held : state->input.heldHotKeys) {
        if (held.keyCode == keyCode && held.modifiers == modifiers) {
            // A combination held elsewhere sends the program no event; the note is the only trace
            // of the press.
            state->record.note(fmt::format("{} went to {}", DesktopInput::comboName(keyCode, modifiers), held.holder));
            return;
        }
    }
}

void SimDesktop::releaseHotKey(std::uint16_t keyCode, std::uint32_t modifiers) {
    std::lock_guard lock(mutex);
    // Only the program's own registrations hear of a release. Letting go of a combination held by
    // another app leaves no note.
    for (const auto& registered : state->input.registeredHotKeys) {
        if (registered.registration.keyCode == keyCode && registered.registration.modifiers == modifiers) {
            postHotKeyEvent(HotKeyEvent{static_cast<std::uint32_t>(HotKeyEventKind::released), registered.registration.id});
            return;
        }
    }
}

// Changes only what counts as held down: no monitor is called and the stored modifier flags stay
// as they were.
void SimDesktop::setKeyHeld(std::uint16_t keyCode, bool held) {
    std::lock_guard lock(mutex);
    if (held) state->input.keysDown.insert(keyCode);
    else state->input.keysDown.erase(keyCode);
}

void SimDesktop::postHotKeyEvent(HotKeyEvent event) {
    std::lock_guard lock(mutex);
    state->input.postHotKeyEvent(event);
}

std::vector<HotKeyRegistration> SimDesktop::registeredHotKeys() const {
    std::lock_guard lock(mutex);
    std::vector<HotKeyRegistration> list;
    // The caller gets copies in list order, which later registrations do not change.
    for (const auto& registered : state->input.registeredHotKeys) list.push_back(registered.registration);
    return list;
}

void SimDesktop::setKeyboardLayout(std::string identifier) {
    std::lock_guard lock(mutex);
    state->input.keyboardLayout = std::move(identifier);
}

void SimDesktop::setLayoutDataAvailable(bool available) {
    std::lock_guard lock(mutex);
    state->input.layoutDataAvailable = available;
}

}  // namespace norvale::sim
