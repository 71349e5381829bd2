/*
 * Looks up, adds, removes and reorders pins in one ordered list held by an observed field. A
 * change copies the list, alters the copy, puts it back and then calls `save`, which writes the
 * list out as a whole. `toggle` and `toggleWindow` first look for a pin that already stands for
 * the target, then go on to `remove` or `append`. `commit` takes the list a re-linking pass made
 * and settles a pending `raiseOnWake` request against it.
 */
#include "Model/PinStore.h"

#include "Runtime/MainLoop.h"
#include "System/UserDefaults.h"

#include <algorithm>

namespace norvale {

PinStore::PinStore(DefaultsDomain& defaults) : defaults(defaults) { loaded(defaults.value(kDefaultsKey)); }

std::optional<Pin> PinStore::pin(const BrowserTab& tab) const {
    for (const auto& pin : pins()) {
        auto score = pin.match(tab);
        if (score && *score >= 2) return pin;
    }
    return std::nullopt;
}

std::optional<Pin> PinStore::pinForWindow(std::string_view windowKey) const {
    for (const auto& pin : pins())
        if (pin.window && pin.window->key == windowKey) return pin;
    return std::nullopt;
}

std::optional<Pin> PinStore::current(const Uuid& id) const {
    for (const auto& pin : pins())
        if (pin.id == id) return pin;
    return std::nullopt;
}

std::optional<int> PinStore::slot(const Pin& pin) const {
    const auto& list = pins();
    auto found = std::ranges::find(list, pin.id, &Pin::id);
    if (found == list.end()) return std::nullopt;
    auto position = static_cast<std::size_t>(found - list.begin());
    // The list can be longer than the slots, as neither loading nor `commit` cuts it: position 8
    // gives slot 9, position 9 gives none.
    if (position >= kSlots) return std::nullopt;
    return static_cast<int>(position) + 1;
}

void PinStore::toggle(const BrowserTab& tab) {
    if (auto existing = pin(tab)) {
        remove(*existing);
        return;
    }
    // Checked after the lookup, so that a pin can still be removed when the list is full.
    if (pinsField.peek().size() >= kSlots) return;
    std::optional<std::string> directory;
    std::optional<std::string> name;
    if (tab.profile) {
        directory = tab.profile->directory;
        name = tab.profile->name;
    }
    append(Pin{.id = Uuid::random(),
               .browser = tab.browser.bundleID,
               .profileDirectory = std::move(directory),
               .profileName = std::move(name),
               .url = tab.url,
               .title = tab.title.empty() ? tab.url : tab.title});
}

bool PinStore::toggleWindow(PinnedWindow window, std::string title, std::string app, std::optional<Profile> profile) {
    // A window without a key is not linked to anything yet, so it is always a new pin.
    if (window.key) {
        if (auto existing = pinForWindow(*window.key)) {
            remove(*existing);
            return true;
        }
    }
    if (pinsField.peek().size() >= kSlots) return false;
    std::optional<std::string> directory;
    std::optional<std::string> name;
    if (profile) {
        directory = profile->directory;
        name = profile->name;
    }
    append(Pin{.id = Uuid::random(),
               .browser = std::move(app),
               .profileDirectory = std::move(directory),
               .profileName = std::move(name),
               .url = {},
               .title = std::move(title),
               .window = std::move(window)});
    return true;
}

// The slot limit isn't checked here; both toggles test it before they call.
void PinStore::append(Pin pin) {
    auto list = pinsField.peek();
    list.push_back(std::move(pin));
    pinsField.set(std::move(list));
    save();
}

void PinStore::remove(const Pin& pin) {
    auto list = pinsField.peek();
    std::erase_if(list, [&](const Pin& each) { return each.id == pin.id; });
    pinsField.force(std::move(list));
    save();
}

void PinStore::move(const std::set<std::size_t>& positions, std::size_t target) {
    pinsField.set(moved(pinsField.peek(), positions, target));
    save();
}

void PinStore::move(const Pin& pin, std::int64_t offset) {
    auto list = pinsField.peek();
    auto found = std::ranges::find(list, pin.id, &Pin::id);
    if (found == list.end()) return;
    auto from = static_cast<std::int64_t>(found - list.begin());
    // `last - from` and `-from` are the room to each side. In a list of five with the pin at 2,
    // offset 1 gives 3, offset 10 gives 4 and offset -5 gives 0.
    auto last = static_cast<std::int64_t>(list.size()) - 1;
    // Saturating, so an offset near the integer limits can't wrap around.
    std::int64_t to = offset > last - from ? last : (offset < -from ? 0 : from + offset);
    if (to == from) return;
    // A swap, not a shift: moving A two places on in A B C gives C B A.
    std::swap(list[static_cast<std::size_t>(from)], list[static_cast<std::size_t>(to)]);
    pinsField.set(std::move(list));
    save();
}

void PinStore::commit(std::vector<Pin> newPins, const std::set<Uuid>& woke) {
    if (newPins != pinsField.peek()) {
        pinsField.set(std::move(newPins));
        save();
    }
    if (!raiseOnWake || !woke.contains(raiseOnWake->id)) return;
    auto wake = std::move(*raiseOnWake);
    // Cleared before the deadline is tested, so a request whose pin is linked too late is dropped
    // rather than kept for a later pass.
    raiseOnWake.reset();
    if (wake.until <= MainLoop::current().now()) return;
    // Read from the list as stored above, so the pin handed to `raise` carries its new link; a pin
    // no longer in the list ends the request.
    auto pin = current(wake.id);
    if (!pin) return;
    // Raising from inside the pass would start a window command while the store is mid-update.
    MainLoop::current().post([raise = std::move(wake.raise), pin = std::move(*pin)] {
        if (raise) raise(pin);
    });
}

std::optional<BrowserTab> PinStore::tab(const Pin& pin, std::span<const BrowserTab> tabs) {
    const BrowserTab* best = nullptr;
    int bestScore = 0;
    for (const auto& candidate : tabs) {
        auto score = pin.match(candidate);
        if (!score) continue;
        // `!best` comes first because the tie test reads through `best`. Two inactive tabs of
        // equal score with window orders 2 and 1 give the second; if the orders match too, the
        // earlier one stays.
        bool better = !best || *score > bestScore ||
                      (*score == bestScore && (candidate.isActiveInWindow != best->isActiveInWindow
                                                   ? candidate.isActiveInWindow
                                                   : candidate.windowOrder < best->windowOrder));
        if (better) {
            best = &candidate;
            bestScore = *score;
        }
    }
    if (!best) return std::nullopt;
    return *best;
}

std::vector<Pin> PinStore::moved(const std::vector<Pin>& pins, const std::set<std::size_t>& positions,
                                 std::size_t target) {
    target = std::min(target, pins.size());
    std::vector<Pin> moving;
    std::vector<Pin> before;
    std::vector<Pin> after;
    // `target` counts places in the old list. For A B C D E with positions 0 and 3 and target 2, B
    // goes before, C and E go after, and the result is B A D C E.
    for (std::size_t position = 0; position < pins.size(); ++position) {
        if (positions.contains(position))
            moving.push_back(pins[position]);
        else if (position < target)
            before.push_back(pins[position]);
        else
            after.push_back(pins[position]);
    }
    before.insert(before.end(), moving.begin(), moving.end());
    before.insert(before.end(), after.begin(), after.end());
    return before;
}

}  // namespace norvale
