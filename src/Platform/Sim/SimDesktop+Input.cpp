// Keyboard input on the simulated desktop: key and flags events with their monitors, the keyboard
// state, and global hot keys with the keyboard layout that names them.

#include "Platform/Sim/KeyboardLayouts.h"
#include "Platform/Sim/SimDesktop+State.h"

#include <fmt/format.h>

#include <algorithm>

namespace norvale::sim {

namespace {

// The modifier key codes and the flag each one holds down.
std::optional<std::uint64_t> modifierFlagOfKey(std::uint16_t keyCode) {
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

std::string comboName(std::uint16_t keyCode, std::uint32_t modifiers) {
    std::string name;
    if (modifiers & carbon::controlKey) name += "⌃";
    if (modifiers & carbon::optionKey) name += "⌥";
    if (modifiers & carbon::shiftKey) name += "⇧";
    if (modifiers & carbon::cmdKey) name += "⌘";
    return fmt::format("{}key {}", name, keyCode);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Events

std::optional<Event> SimDesktop::postEvent(Event event) {
    std::vector<std::shared_ptr<State::LocalMonitor>> local;
    std::vector<std::shared_ptr<State::GlobalMonitor>> global;
    {
        std::lock_guard lock(mutex);
        switch (event.type) {
        case EventType::keyDown: state->keysDown.insert(event.keyCode); break;
        case EventType::keyUp: state->keysDown.erase(event.keyCode); break;
        case EventType::flagsChanged:
            if (auto flag = modifierFlagOfKey(event.keyCode)) {
                if (event.modifierFlags & *flag)
                    state->keysDown.insert(event.keyCode);
                else
                    state->keysDown.erase(event.keyCode);
            }
            break;
        default: break;
        }
        if (event.type == EventType::keyDown || event.type == EventType::keyUp || event.type == EventType::flagsChanged)
            state->modifierFlags = event.modifierFlags;
        EventMask mask = eventMask(event.type);
        // Events go to the program's own windows only while it is the active app; otherwise they belong
        // to another app and the program may only watch.
        if (state->frontmost == state->ownPid) {
            for (const auto& weak : state->localMonitors)
                if (auto monitor = weak.lock(); monitor && (monitor->mask & mask)) local.push_back(monitor);
        } else {
            for (const auto& weak : state->globalMonitors)
                if (auto monitor = weak.lock(); monitor && (monitor->mask & mask)) global.push_back(monitor);
        }
    }
    std::optional<Event> passing = event;
    for (const auto& monitor : local) {
        passing = monitor->handler(*passing);
        if (!passing) return std::nullopt;
    }
    for (const auto& monitor : global) monitor->handler(event);
    return passing;
}

Subscription SimDesktop::addLocalMonitor(EventMask mask, Events::LocalHandler handler) {
    std::lock_guard lock(mutex);
    auto monitor = std::make_shared<State::LocalMonitor>(State::LocalMonitor{mask, std::move(handler)});
    std::erase_if(state->localMonitors, [](const auto& weak) { return weak.expired(); });
    state->localMonitors.push_back(monitor);
    return Subscription(monitor);
}

Subscription SimDesktop::addGlobalMonitor(EventMask mask, Events::GlobalHandler handler) {
    std::lock_guard lock(mutex);
    auto monitor = std::make_shared<State::GlobalMonitor>(State::GlobalMonitor{mask, std::move(handler)});
    std::erase_if(state->globalMonitors, [](const auto& weak) { return weak.expired(); });
    state->globalMonitors.push_back(monitor);
    return Subscription(monitor);
}

std::uint64_t SimDesktop::modifierFlags() const {
    std::lock_guard lock(mutex);
    return state->modifierFlags;
}

bool SimDesktop::keyState(std::uint16_t keyCode) const {
    std::lock_guard lock(mutex);
    return state->keysDown.contains(keyCode);
}

void SimDesktop::setKeyRepeat(double delay, double interval) {
    std::lock_guard lock(mutex);
    state->keyRepeatDelay = delay;
    state->keyRepeatInterval = interval;
}

double SimDesktop::keyRepeatDelay() const {
    std::lock_guard lock(mutex);
    return state->keyRepeatDelay;
}

double SimDesktop::keyRepeatInterval() const {
    std::lock_guard lock(mutex);
    return state->keyRepeatInterval;
}

// ---------------------------------------------------------------------------------------------------
// Hot keys

void SimDesktop::holdHotKey(std::uint16_t keyCode, std::uint32_t modifiers, std::string holder) {
    std::lock_guard lock(mutex);
    state->heldHotKeys.push_back(State::HeldHotKey{keyCode, modifiers, std::move(holder)});
}

void SimDesktop::pressHotKey(std::uint16_t keyCode, std::uint32_t modifiers) {
    std::lock_guard lock(mutex);
    for (const auto& registered : state->registeredHotKeys) {
        if (registered.registration.keyCode == keyCode && registered.registration.modifiers == modifiers) {
            postHotKeyEvent(HotKeyEvent{static_cast<std::uint32_t>(HotKeyEventKind::pressed), registered.registration.id});
            return;
        }
    }
    for (const auto& held : state->heldHotKeys) {
        if (held.keyCode == keyCode && held.modifiers == modifiers) {
            state->note(fmt::format("{} went to {}", comboName(keyCode, modifiers), held.holder));
            return;
        }
    }
}

void SimDesktop::releaseHotKey(std::uint16_t keyCode, std::uint32_t modifiers) {
    std::lock_guard lock(mutex);
    for (const auto& registered : state->registeredHotKeys) {
        if (registered.registration.keyCode == keyCode && registered.registration.modifiers == modifiers) {
            postHotKeyEvent(HotKeyEvent{static_cast<std::uint32_t>(HotKeyEventKind::released), registered.registration.id});
            return;
        }
    }
}

void SimDesktop::postHotKeyEvent(HotKeyEvent event) {
    std::lock_guard lock(mutex);
    // The handler in force when the key went down hears it, even if another is installed meanwhile.
    auto handler = state->hotKeyHandler;
    if (!handler) return;
    State::post([handler, event] { (*handler)(event); });
}

std::vector<HotKeyRegistration> SimDesktop::registeredHotKeys() const {
    std::lock_guard lock(mutex);
    std::vector<HotKeyRegistration> list;
    for (const auto& registered : state->registeredHotKeys) list.push_back(registered.registration);
    return list;
}

OSStatus SimDesktop::installHotKeyHandler(HotKeys::Handler handler) {
    std::lock_guard lock(mutex);
    state->hotKeyHandler = std::make_shared<HotKeys::Handler>(std::move(handler));
    return noErr;
}

std::expected<HotKeys::HotKeyRef, OSStatus> SimDesktop::registerHotKey(std::uint16_t keyCode, std::uint32_t modifiers,
                                                                       EventHotKeyID id) {
    std::lock_guard lock(mutex);
    state->record(CallKind::registerHotKey, 0, AXElement{}, comboName(keyCode, modifiers), double(id.id));
    auto same = [&](std::uint16_t k, std::uint32_t m) { return k == keyCode && m == modifiers; };
    bool taken = std::any_of(state->heldHotKeys.begin(), state->heldHotKeys.end(),
                             [&](const auto& held) { return same(held.keyCode, held.modifiers); }) ||
                 std::any_of(state->registeredHotKeys.begin(), state->registeredHotKeys.end(), [&](const auto& r) {
                     return same(r.registration.keyCode, r.registration.modifiers);
                 });
    if (taken) return std::unexpected(eventHotKeyExistsErr);
    HotKeys::HotKeyRef ref = state->nextHotKeyRef++;
    state->registeredHotKeys.push_back(State::RegisteredHotKey{ref, HotKeyRegistration{keyCode, modifiers, id}});
    return ref;
}

OSStatus SimDesktop::unregisterHotKey(HotKeys::HotKeyRef ref) {
    std::lock_guard lock(mutex);
    auto& list = state->registeredHotKeys;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& r) { return r.ref == ref; });
    if (it == list.end()) return eventHotKeyInvalidErr;
    state->record(CallKind::unregisterHotKey, 0, AXElement{}, comboName(it->registration.keyCode, it->registration.modifiers), double(it->registration.id.id));
    list.erase(it);
    return noErr;
}

void SimDesktop::setKeyboardLayout(std::string identifier) {
    std::lock_guard lock(mutex);
    state->keyboardLayout = std::move(identifier);
}

void SimDesktop::setLayoutDataAvailable(bool available) {
    std::lock_guard lock(mutex);
    state->layoutDataAvailable = available;
}

std::optional<std::string> SimDesktop::translateKey(std::uint16_t keyCode) const {
    std::lock_guard lock(mutex);
    if (!state->layoutDataAvailable) return std::nullopt;
    return translateKeyCode(state->keyboardLayout, keyCode);
}

std::string SimDesktop::currentLayoutName() const {
    std::lock_guard lock(mutex);
    return keyboardLayoutName(state->keyboardLayout);
}

}  // namespace norvale::sim
