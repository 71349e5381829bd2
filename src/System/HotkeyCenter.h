#pragma once

// The program's global shortcuts: the keystroke bound to each action, kept in the user defaults,
// registered as system hot keys, and turned back into `onFire` and `onRelease` calls on the main loop
// when the user presses or releases one while any app is in front.
//
// Every change of a binding, of the pin switch or of a suspension rebuilds the whole registration: all
// old hot keys go and the new ones get fresh ids, so an id is never used twice in a run and the release
// of a key whose registration was replaced while it was held finds nothing to call.

#include "Foundation/PlistValue.h"
#include "Foundation/Settings.h"
#include "Platform/Defaults.h"
#include "Platform/HotKeys.h"
#include "Runtime/Observed.h"
#include "System/Hotkey.h"

#include <array>
#include <compare>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace norvale {

class HotkeyCenter {
public:
    // The action a shortcut is bound to.
    struct Target {
        // In declaration order; `pin` carries its slot, 1 to 9.
        enum class Kind { panel, back, forward, pin, windows, windowsBack, previousWindow, nextWindow };

        Kind kind = Kind::panel;
        int slot = 0;

        static constexpr Target panel() { return {Kind::panel}; }
        static constexpr Target back() { return {Kind::back}; }
        static constexpr Target forward() { return {Kind::forward}; }
        static constexpr Target pin(int slot) { return {Kind::pin, slot}; }
        static constexpr Target windows() { return {Kind::windows}; }
        static constexpr Target windowsBack() { return {Kind::windowsBack}; }
        static constexpr Target previousWindow() { return {Kind::previousWindow}; }
        static constexpr Target nextWindow() { return {Kind::nextWindow}; }

        // The name the stored settings use: "panel", ..., "pin3".
        std::string storageName() const;

        auto operator<=>(const Target&) const = default;
    };

    using Bindings = std::map<Target, Hotkey>;
    // The stored "hotkeys" dictionary: storage name to "keyCode:modifiers", or "" for a removed shortcut.
    using Stored = std::map<std::string, std::string, std::less<>>;
    // A write of the stored dictionary: what it holds then, and what it replaced that could not be read,
    // to be kept aside.
    struct Rewrite {
        PlistValue::Dictionary value;
        std::optional<PlistValue> discarded;
    };

    static constexpr const char* hotkeysKey = settings::hotkeys.key;
    static constexpr const char* pinHotkeysKey = settings::pinHotkeys.key;
    // The signature of every hot-key id the program registers.
    static constexpr std::uint32_t signature = fourCharCode("NVHK");

    static const std::array<std::pair<Target, Hotkey>, 6> defaults;
    // What the user can set, in the order the settings list them. The window switcher's reverse and the
    // pins follow from these and are never set directly.
    static const std::array<Target, 6> settable;

    // Holds the shortcuts off while it lives. Each recorder that records a keystroke holds one of its
    // own, so a recorder that stops ends only its own hold and the others keep the shortcuts quiet.
    class Suspension {
    public:
        Suspension() = default;
        Suspension(Suspension&& other) noexcept;
        Suspension& operator=(Suspension&& other) noexcept;
        Suspension(const Suspension&) = delete;
        Suspension& operator=(const Suspension&) = delete;
        ~Suspension();

        // Ends the hold now; later calls do nothing.
        void release();
        bool isHeld() const { return center != nullptr; }

    private:
        friend class HotkeyCenter;
        Suspension(HotkeyCenter* center, std::weak_ptr<void> alive);

        HotkeyCenter* center = nullptr;
        std::weak_ptr<void> alive;
    };

    // The process's registry over the program's defaults and the system's hot keys.
    static HotkeyCenter& shared();

    // Loads the bindings and the pin switch from `store`; registers nothing until `start`.
    HotkeyCenter(DefaultsDomain& store, HotKeys& hotKeys);
    HotkeyCenter(const HotkeyCenter&) = delete;
    HotkeyCenter& operator=(const HotkeyCenter&) = delete;

    // Observed.
    const Bindings& bindings() const { return bindingsField.get(); }
    bool pinsEnabled() const { return pinsEnabledField.get(); }
    // While true no hot key is registered, pins included.
    bool suspended() const { return suspendedField.get(); }

    // Binds `hotkey` (taking it from any other action that had it) or removes the binding, stores all
    // six settable bindings beside whatever else the stored dictionary holds (`rewritten`), keeping aside
    // what it replaced that could not be read, and registers again.
    void set(std::optional<Hotkey> hotkey, Target target);
    void setPinsEnabled(bool enabled);
    // Holds the shortcuts off until the returned token is released or destroyed. Registers again now,
    // and again when the hold ends.
    [[nodiscard]] Suspension suspend();

    // Installs the system's hot-key handler once and registers every shortcut. Later calls do nothing.
    void start();

    // Whether the action's shortcut is registered now: false for an action without a binding, a
    // keystroke another app holds, and everything while suspended or before `start`.
    bool isRegistered(Target target) const;

    // Called on the main loop, in event order, when a registered shortcut is pressed or released.
    std::function<void(Target)> onFire = [](Target) {};
    std::function<void(Target)> onRelease = [](Target) {};

    // The stored "hotkeys" value as `bindings` reads it: every text under its name, and a value of
    // another kind under a name the user sets as a text that doesn't parse. Anything but a dictionary
    // holds nothing. One bad value costs only its own action its shortcut.
    static Stored loadStored(const std::optional<PlistValue>& value);
    // The stored value after `settings` (all six names) are written into `current`: every other name is
    // kept as it was, for a later or another version. A value replaced that was neither a shortcut nor
    // the empty text, and a `current` that isn't a dictionary at all, come back as `discarded`.
    static Rewrite rewritten(const std::optional<PlistValue>& current, const Stored& settings);
    // The bindings a stored "hotkeys" dictionary gives: the defaults, each replaced by a stored value
    // (an empty or unreadable value removes it), and a default dropped when a stored choice took its
    // keystroke.
    static Bindings bindings(const Stored& stored);
    // The stored form of the settable bindings: all six names, "" for one without a binding.
    static Stored stored(const Bindings& bindings);
    // "keyCode:modifiers" in decimal.
    static std::string storedText(Hotkey hotkey);
    // The keystroke of a stored text; none unless the text holds exactly two numbers between colons, a
    // 16-bit key code and 64-bit modifiers.
    static std::optional<Hotkey> parseStored(std::string_view text);
    // The window switcher's reverse: the `windows` keystroke with Shift added, when that keystroke has a
    // modifier, lacks Shift and is not bound to anything else.
    static std::optional<Hotkey> backTwin(const Bindings& bindings);
    // Everything to register: the bindings, the reverse twin, and with pins on each Option-digit that no
    // other shortcut uses.
    static std::vector<std::pair<Target, Hotkey>> registrations(const Bindings& bindings, bool pinsEnabled);
    // The system's hot-key modifier bits for event modifier flags; other bits are dropped.
    static std::uint32_t carbonModifiers(std::uint64_t modifiers);

private:
    struct Registered {
        HotKeys::HotKeyRef ref = 0;
        Target target;
    };

    static bool isSettable(std::string_view name);

    void registerAll();
    void unregisterAll();
    void fire(std::uint32_t id, bool released);
    void endSuspension();

    DefaultsDomain& store;
    HotKeys& hotKeys;
    Observed<Bindings> bindingsField;
    Observed<bool> pinsEnabledField{settings::pinHotkeys.fallback};
    Observed<bool> suspendedField{false};
    int suspensions = 0;
    std::map<std::uint32_t, Registered> registered;
    bool handlerInstalled = false;
    std::uint32_t nextID = 1;
    // Hot-key events already queued and suspension tokens still held find out through this whether
    // the registry they point to is still there.
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};

inline const std::array<std::pair<HotkeyCenter::Target, Hotkey>, 6> HotkeyCenter::defaults{{
    {Target::panel(), Hotkey{49, Hotkey::option}},
    {Target::windows(), Hotkey{48, Hotkey::option}},
    {Target::previousWindow(), Hotkey{123, Hotkey::control | Hotkey::option}},
    {Target::nextWindow(), Hotkey{124, Hotkey::control | Hotkey::option}},
    {Target::back(), Hotkey{43, Hotkey::control | Hotkey::option}},
    {Target::forward(), Hotkey{47, Hotkey::control | Hotkey::option}},
}};

inline const std::array<HotkeyCenter::Target, 6> HotkeyCenter::settable{
    Target::panel(),      Target::windows(), Target::previousWindow(),
    Target::nextWindow(), Target::back(),    Target::forward(),
};

}  // namespace norvale
