#pragma once

// Key, flags and mouse events as the program's monitors see them, the keyboard's state and the
// user's key-repeat settings. Key codes and modifier bits are the system's own.

#include "Platform/Geometry.h"
#include "Platform/Subscription.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace norvale {

enum class EventType : int {
    leftMouseDown = 1,
    rightMouseDown = 3,
    mouseMoved = 5,
    keyDown = 10,
    keyUp = 11,
    flagsChanged = 12,
    scrollWheel = 22,
    otherMouseDown = 25,
};

using EventMask = std::uint64_t;

constexpr EventMask eventMask(EventType type) { return EventMask{1} << static_cast<int>(type); }

namespace modifier {
inline constexpr std::uint64_t capsLock = 1ull << 16;
inline constexpr std::uint64_t shift = 1ull << 17;
inline constexpr std::uint64_t control = 1ull << 18;
inline constexpr std::uint64_t option = 1ull << 19;
inline constexpr std::uint64_t command = 1ull << 20;
inline constexpr std::uint64_t numericPad = 1ull << 21;
inline constexpr std::uint64_t help = 1ull << 22;
inline constexpr std::uint64_t function = 1ull << 23;
inline constexpr std::uint64_t deviceIndependentMask = 0xffff0000ull;
}  // namespace modifier

// The Mac's virtual key codes of the keys the panel and the switcher answer (US layout for letters).
namespace key {
inline constexpr std::uint16_t z = 6;
inline constexpr std::uint16_t c = 8;
inline constexpr std::uint16_t g = 5;
inline constexpr std::uint16_t w = 13;
inline constexpr std::uint16_t t = 17;
inline constexpr std::uint16_t k = 40;
inline constexpr std::uint16_t p = 35;
inline constexpr std::uint16_t n = 45;
inline constexpr std::uint16_t returnKey = 36;
inline constexpr std::uint16_t tab = 48;
inline constexpr std::uint16_t space = 49;
inline constexpr std::uint16_t escape = 53;
inline constexpr std::uint16_t keypadEnter = 76;
inline constexpr std::uint16_t pageUp = 116;
inline constexpr std::uint16_t pageDown = 121;
inline constexpr std::uint16_t left = 123;
inline constexpr std::uint16_t right = 124;
inline constexpr std::uint16_t down = 125;
inline constexpr std::uint16_t up = 126;
}  // namespace key

enum class EventPhase : int { none = 0, began = 1, stationary = 2, changed = 4, ended = 8, cancelled = 16, mayBegin = 32 };

struct Event {
    EventType type = EventType::keyDown;
    std::uint16_t keyCode = 0;
    std::uint64_t modifierFlags = 0;
    bool isARepeat = false;
    Point locationInWindow;
    double scrollingDeltaX = 0;
    double scrollingDeltaY = 0;
    bool hasPreciseScrollingDeltas = false;
    EventPhase phase = EventPhase::none;
    EventPhase momentumPhase = EventPhase::none;

    bool operator==(const Event&) const = default;
};

class Events {
public:
    // Returns the event to let it go on (possibly changed), nullopt to swallow it.
    using LocalHandler = std::function<std::optional<Event>(const Event&)>;
    using GlobalHandler = std::function<void(const Event&)>;

    virtual ~Events() = default;

    // Events meant for the program's own windows, before they get there.
    [[nodiscard]] virtual Subscription addLocalMonitor(EventMask mask, LocalHandler handler) = 0;
    // Events meant for other apps; watched only.
    [[nodiscard]] virtual Subscription addGlobalMonitor(EventMask mask, GlobalHandler handler) = 0;

    virtual std::uint64_t currentModifierFlags() const = 0;
    // Whether the key is down now, across every source of the session.
    virtual bool keyState(std::uint16_t keyCode) const = 0;
    // The user's settings, seconds; read fresh each time.
    virtual double keyRepeatDelay() const = 0;
    virtual double keyRepeatInterval() const = 0;
};

}  // namespace norvale
