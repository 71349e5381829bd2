/*
 * Carries a shortcut from stored text to a system hot key, and from a hot-key event back to an
 * action. The constructor builds the bindings with `loadStored` and `bindings`; until `start` has
 * installed the handler, `registerAll` registers nothing. `set`, `setPinsEnabled` and the
 * suspension calls update their fields first and then call `registerAll`, which reads those fields
 * and fills `registered`, the map from id to action. An event goes from the handler through a
 * main-loop post to `fire`, which looks its id up in that map. Parsing and the choice of
 * keystrokes are static functions that touch no instance.
 */
#include "System/HotkeyCenter.h"

#include "Platform/Platform.h"
#include "Runtime/MainLoop.h"
#include "System/KeptValues.h"
#include "System/UserDefaults.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <set>

namespace norvale {

namespace {

// An unsigned decimal number filling the whole text; a leading "+" is allowed, as the system's own
// number reading allows it, and a sign of "-" is not.
template <typename Number>
std::optional<Number> decimal(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    // The digit check runs after one "+" is gone, so "+49" gives 49 while "++49", "-1" and a lone
    // "+" give none.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    Number value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number too large for the type is an error and does not wrap: "65536" read as 16 bits gives
    // none.
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<Hotkey> defaultOf(HotkeyCenter::Target target) {
    for (const auto& [defaultTarget, hotkey] : HotkeyCenter::defaults)
        if (defaultTarget == target) return hotkey;
    return std::nullopt;
}

}  // namespace

// These names are the keys of the stored dictionary, so changing one would cut users off from the
// choice they saved under it.
std::string HotkeyCenter::Target::storageName() const {
    switch (kind) {
    case Kind::panel: return "panel";
    case Kind::back: return "back";
    case Kind::forward: return "forward";
    case Kind::pin: return fmt::format("pin{}", slot);
    case Kind::windows: return "windows";
    case Kind::windowsBack: return "windowsBack";
    case Kind::previousWindow: return "previousWindow";
    case Kind::nextWindow: return "nextWindow";
    }
    return {};
}

// ---------------------------------------------------------------------------------------------------
// Suspension

HotkeyCenter::Suspension::Suspension(HotkeyCenter* center, std::weak_ptr<void> alive)
    : center(center), alive(std::move(alive)) {}

// The source is left without a center, so its destructor ends nothing and each `suspend` is
// matched by one `endSuspension`.
HotkeyCenter::Suspension::Suspension(Suspension&& other) noexcept
    : center(std::exchange(other.center, nullptr)), alive(std::move(other.alive)) {}

HotkeyCenter::Suspension& HotkeyCenter::Suspension::operator=(Suspension&& other) noexcept {
    if (this != &other) {
        // The hold this token already has must end before it is overwritten, or the count would
        // never return to 0. The self-check above keeps a token moved onto itself from ending its
        // own hold.
        release();
        center = std::exchange(other.center, nullptr);
        alive = std::move(other.alive);
    }
    return *this;
}

HotkeyCenter::Suspension::~Suspension() { release(); }

void HotkeyCenter::Suspension::release() {
    // The pointer is cleared before `endSuspension` runs, so a second `release` finds nothing to
    // end. When `alive` has expired the center is gone, and the pointer is not followed.
    auto* holder = std::exchange(center, nullptr);
    if (holder && !alive.expired()) holder->endSuspension();
    alive.reset();
}

// ---------------------------------------------------------------------------------------------------
// The store

HotkeyCenter::HotkeyCenter(DefaultsDomain& store, HotKeys& hotKeys) : store(store), hotKeys(hotKeys) {
    // Loading writes nothing back; without a stored boolean the pin switch keeps the fallback it
    // was declared with.
    bindingsField.set(bindings(loadStored(store.value(hotkeysKey))));
    if (auto stored = store.boolean(pinHotkeysKey)) pinsEnabledField.set(*stored);
}

HotkeyCenter::Stored HotkeyCenter::loadStored(const std::optional<PlistValue>& value) {
    Stored stored;
    const PlistValue::Dictionary* dictionary = value ? value->dictionary() : nullptr;
    if (!dictionary) return stored;
    for (const auto& [name, member] : *dictionary) {
        if (const std::string* text = member.string()) {
            stored.emplace(name, *text);
        } else if (isSettable(name)) {
            // Another kind of value reads as a text that doesn't parse: its action has no shortcut, and
            // the other names keep theirs.
            stored.emplace(name, std::string());
        }
    }
    return stored;
}

HotkeyCenter::Rewrite HotkeyCenter::rewritten(const std::optional<PlistValue>& current, const Stored& settings) {
    Rewrite result;
    const PlistValue::Dictionary* dictionary = current ? current->dictionary() : nullptr;
    // With a value that isn't a dictionary, `result.value` starts empty and the loop finds no old
    // entries, so the assignment after the loop can't overwrite what is set aside here.
    if (current && !dictionary) result.discarded = *current;
    if (dictionary) result.value = *dictionary;
    PlistValue::Dictionary discarded;
    for (const auto& [name, text] : settings) {
        auto old = result.value.find(name);
        // An entry equal to the new text isn't being replaced. With "panel" stored as the number 5
        // and "49:524288" to write, the 5 goes to `discarded` under "panel"; an old "48:524288"
        // would simply be replaced.
        if (old != result.value.end() && old->second != PlistValue(text)) {
            // A value that gave a shortcut, or the empty text, is the user's earlier choice; anything else
            // could not be read and is kept aside rather than lost.
            const std::string* oldText = old->second.string();
            if (!oldText || (!oldText->empty() && !parseStored(*oldText))) discarded.emplace(name, old->second);
        }
        result.value.insert_or_assign(name, PlistValue(text));
    }
    if (!discarded.empty()) result.discarded = PlistValue(std::move(discarded));
    return result;
}

bool HotkeyCenter::isSettable(std::string_view name) {
    return std::any_of(settable.begin(), settable.end(), [&](const Target& target) { return target.storageName() == name; });
}

HotkeyCenter::Bindings HotkeyCenter::bindings(const Stored& stored) {
    Bindings result(defaults.begin(), defaults.end());
    for (const Target& target : settable) {
        auto value = stored.find(target.storageName());
        // A missing name keeps its default, whereas an empty or unreadable text erases it below.
        if (value == stored.end()) continue;
        if (auto hotkey = parseStored(value->second))
            result[target] = *hotkey;
        else
            result.erase(target);
    }
    // A stored choice wins over a default: a default still in place whose keystroke a stored action
    // now uses is dropped, so one keystroke never starts two actions.
    for (const Target& target : settable) {
        // Needs the finished first pass, since a stored action may come later in `settable` than
        // the default it displaces. With only "back" stored, as "48:524288" (Option-Tab), the
        // default of `windows` has the same keystroke and is dropped.
        if (stored.contains(target.storageName())) continue;
        auto current = result.find(target);
        if (current == result.end() || current->second != defaultOf(target)) continue;
        bool takenByStored = std::any_of(settable.begin(), settable.end(), [&](const Target& other) {
            if (other == target || !stored.contains(other.storageName())) return false;
            auto binding = result.find(other);
            return binding != result.end() && binding->second == current->second;
        });
        if (takenByStored) result.erase(current);
    }
    return result;
}

HotkeyCenter::Stored HotkeyCenter::stored(const Bindings& bindings) {
    Stored result;
    for (const Target& target : settable) {
        auto binding = bindings.find(target);
        // A removed shortcut is written as "" because a missing name would bring its default back
        // at the next load.
        result[target.storageName()] = binding == bindings.end() ? std::string() : storedText(binding->second);
    }
    return result;
}

// Option-Space, key code 49 with flag 0x80000, becomes "49:524288"; `parseStored` reads it back.
std::string HotkeyCenter::storedText(Hotkey hotkey) { return fmt::format("{}:{}", hotkey.keyCode, hotkey.modifiers); }

std::optional<Hotkey> HotkeyCenter::parseStored(std::string_view text) {
    std::vector<std::string_view> pieces;
    while (!text.empty()) {
        auto colon = text.find(':');
        auto piece = text.substr(0, colon);
        // Empty pieces are skipped, so ":49::524288:" still holds two numbers, while "49:" holds
        // one and gives none.
        if (!piece.empty()) pieces.push_back(piece);
        if (colon == std::string_view::npos) break;
        text.remove_prefix(colon + 1);
    }
    if (pieces.size() != 2) return std::nullopt;
    auto keyCode = decimal<std::uint16_t>(pieces[0]);
    auto modifiers = decimal<std::uint64_t>(pieces[1]);
    if (!keyCode || !modifiers) return std::nullopt;
    return Hotkey{*keyCode, *modifiers};
}

std::optional<Hotkey> HotkeyCenter::backTwin(const Bindings& bindings) {
    auto windows = bindings.find(Target::windows());
    if (windows == bindings.end()) return std::nullopt;
    const Hotkey forward = windows->second;
    if (forward.modifiers == 0 || (forward.modifiers & Hotkey::shift)) return std::nullopt;
    // Other flag bits are dropped before Shift is added: Option-Tab, 48 with 524288, gives 48 with
    // 655360.
    const Hotkey twin{forward.keyCode, (forward.modifiers & Hotkey::requiredMask) | Hotkey::shift};
    bool used = std::any_of(bindings.begin(), bindings.end(), [&](const auto& entry) { return entry.second == twin; });
    if (used) return std::nullopt;
    return twin;
}

std::vector<std::pair<HotkeyCenter::Target, Hotkey>> HotkeyCenter::registrations(const Bindings& bindings,
                                                                                  bool pinsEnabled) {
    std::vector<std::pair<Target, Hotkey>> list(bindings.begin(), bindings.end());
    if (auto twin = backTwin(bindings)) list.emplace_back(Target::windowsBack(), *twin);
    if (pinsEnabled) {
        std::set<Hotkey> used;
        for (const auto& entry : list) used.insert(entry.second);
        for (int slot = 1; slot <= int(Hotkey::pinKeyCodes.size()); ++slot) {
            const Hotkey pinKey{Hotkey::pinKeyCodes[slot - 1], Hotkey::option};
            // A taken keystroke costs only its own slot: with Option-5 (key code 23) bound to the
            // panel, pin 5 is left out and the other slots are unaffected.
            if (!used.contains(pinKey)) list.emplace_back(Target::pin(slot), pinKey);
        }
    }
    return list;
}

// Event flags and Carbon's hot-key modifiers use different bits, so each one is translated by
// itself.
std::uint32_t HotkeyCenter::carbonModifiers(std::uint64_t modifiers) {
    std::uint32_t result = 0;
    if (modifiers & Hotkey::command) result |= carbon::cmdKey;
    if (modifiers & Hotkey::shift) result |= carbon::shiftKey;
    if (modifiers & Hotkey::option) result |= carbon::optionKey;
    if (modifiers & Hotkey::control) result |= carbon::controlKey;
    return result;
}

// `target` should be one of `settable`: `stored` writes only those, so a binding for any other
// target would last no longer than this object.
void HotkeyCenter::set(std::optional<Hotkey> hotkey, Target target) {
    Bindings next = bindingsField.peek();
    if (hotkey) {
        for (auto it = next.begin(); it != next.end();) {
            if (it->first != target && it->second == *hotkey)
                it = next.erase(it);
            else
                ++it;
        }
        next[target] = *hotkey;
    } else {
        next.erase(target);
    }
    // Worked out before `next` is moved into the field. What can't be read is then kept aside
    // before the store is overwritten, and `registerAll` comes last because it reads the field.
    auto written = rewritten(store.value(hotkeysKey), stored(next));
    bindingsField.set(std::move(next));
    if (written.discarded) KeptValues::keep(store, hotkeysKey, std::move(*written.discarded));
    store.set(hotkeysKey, std::move(written.value));
    registerAll();
}

void HotkeyCenter::setPinsEnabled(bool enabled) {
    pinsEnabledField.set(enabled);
    store.set(pinHotkeysKey, enabled);
    registerAll();
}

HotkeyCenter::Suspension HotkeyCenter::suspend() {
    // Holds are counted: with two tokens out, releasing one leaves the count at 1 and the
    // shortcuts off; releasing the other registers them again.
    ++suspensions;
    suspendedField.set(true);
    registerAll();
    return Suspension(this, alive);
}

void HotkeyCenter::endSuspension() {
    if (suspensions > 0) --suspensions;
    suspendedField.set(suspensions > 0);
    registerAll();
}

void HotkeyCenter::start() {
    if (handlerInstalled) return;
    std::weak_ptr<int> living = alive;
    // The handler does no work while the system waits for its answer: it queues the call, so actions
    // run after it has returned and in the order of the events.
    hotKeys.installEventHandler([this, living](const HotKeyEvent& event) {
        // An id that can't be read is 0, which is never handed out.
        const std::uint32_t id = event.hotKeyID ? event.hotKeyID->id : 0;
        const bool released = event.kind == static_cast<std::uint32_t>(HotKeyEventKind::released);
        MainLoop::current().post([this, living, id, released] {
            if (!living.expired()) fire(id, released);
        });
        return noErr;
    });
    // Must be set before `registerAll`, which otherwise returns without registering anything.
    handlerInstalled = true;
    registerAll();
}

bool HotkeyCenter::isRegistered(Target target) const {
    return std::any_of(registered.begin(), registered.end(),
                       [&](const auto& entry) { return entry.second.target == target; });
}

void HotkeyCenter::unregisterAll() {
    // The refs live only in this map, so each is handed back to the system before the map is
    // cleared.
    for (const auto& [id, registration] : registered) hotKeys.unregisterHotKey(registration.ref);
    registered.clear();
}

void HotkeyCenter::registerAll() {
    // The old hot keys go first, even when nothing new may be registered; that is how a suspension
    // silences them.
    unregisterAll();
    if (!handlerInstalled || suspendedField.peek()) return;
    for (const auto& [target, hotkey] : registrations(bindingsField.peek(), pinsEnabledField.peek())) {
        // Every attempt takes an id, refused or not, so ids stay unique for the whole run.
        const std::uint32_t id = nextID++;
        auto ref = hotKeys.registerHotKey(hotkey.keyCode, carbonModifiers(hotkey.modifiers), EventHotKeyID{signature, id});
        // A keystroke another app holds is simply left out; the other shortcuts still work.
        if (ref) registered[id] = Registered{*ref, target};
    }
}

void HotkeyCenter::fire(std::uint32_t id, bool released) {
    auto found = registered.find(id);
    if (found == registered.end()) return;
    // Copied out of the map because the callback may call `set` or `suspend`, which clears
    // `registered` and would leave `found` dangling.
    const Target target = found->second.target;
    if (released)
        onRelease(target);
    else
        onFire(target);
}

}  // namespace norvale
