#pragma once

// Global hot keys registered with the system, their pressed and released events, and the keyboard
// layout that names a key for display.

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>

namespace norvale {

using OSStatus = std::int32_t;

inline constexpr OSStatus noErr = 0;
inline constexpr OSStatus eventHotKeyExistsErr = -9878;
inline constexpr OSStatus eventHotKeyInvalidErr = -9879;
inline constexpr OSStatus eventParameterNotFoundErr = -9870;
inline constexpr OSStatus eventNotHandledErr = -9874;

// Modifier bits of a hot-key registration (not the event modifier flags).
namespace carbon {
inline constexpr std::uint32_t cmdKey = 0x100;
inline constexpr std::uint32_t shiftKey = 0x200;
inline constexpr std::uint32_t optionKey = 0x800;
inline constexpr std::uint32_t controlKey = 0x1000;
}  // namespace carbon

constexpr std::uint32_t fourCharCode(const char (&code)[5]) {
    return (std::uint32_t(std::uint8_t(code[0])) << 24) | (std::uint32_t(std::uint8_t(code[1])) << 16) |
           (std::uint32_t(std::uint8_t(code[2])) << 8) | std::uint32_t(std::uint8_t(code[3]));
}

struct EventHotKeyID {
    std::uint32_t signature = 0;
    std::uint32_t id = 0;
    bool operator==(const EventHotKeyID&) const = default;
};

enum class HotKeyEventKind : std::uint32_t { pressed = 5, released = 6 };

struct HotKeyEvent {
    std::uint32_t kind = static_cast<std::uint32_t>(HotKeyEventKind::pressed);
    // The hot key's id parameter, or the status of a read that failed.
    std::expected<EventHotKeyID, OSStatus> hotKeyID = EventHotKeyID{};
};

struct HotKeyRegistration {
    std::uint16_t keyCode = 0;
    std::uint32_t modifiers = 0;  // carbon:: bits
    EventHotKeyID id;
    bool operator==(const HotKeyRegistration&) const = default;
};

class HotKeys {
public:
    using HotKeyRef = std::uint64_t;
    // Runs on the main loop for each hot-key event, in event order; returns a status to the system.
    using Handler = std::function<OSStatus(const HotKeyEvent&)>;

    virtual ~HotKeys() = default;

    // The application's handler for pressed and released hot keys. Installing again replaces it.
    virtual OSStatus installEventHandler(Handler handler) = 0;

    // `eventHotKeyExistsErr` when another app, or this one, already holds the combination.
    virtual std::expected<HotKeyRef, OSStatus> registerHotKey(std::uint16_t keyCode, std::uint32_t modifiers,
                                                              EventHotKeyID id) = 0;
    virtual OSStatus unregisterHotKey(HotKeyRef ref) = 0;

    // The current keyboard layout's name for the key, with no modifiers and no dead keys, as the system
    // would show it ("a", "ß"); nullopt when the layout gives nothing.
    virtual std::optional<std::string> translateKey(std::uint16_t keyCode) const = 0;
    virtual std::string currentLayoutName() const = 0;
};

}  // namespace norvale
