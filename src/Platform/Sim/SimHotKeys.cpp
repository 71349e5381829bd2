/*
 * Keeps hot-key registrations in the simulated desktop's input state and answers with the system's
 * status codes. Registering yields a reference, which is what unregistering takes. The class holds
 * no state of its own beyond the desktop, so objects over the same desktop share handler,
 * registrations and layout.
 */
#include "Platform/Sim/SimHotKeys.h"

#include "Platform/Sim/KeyboardLayouts.h"
#include "Platform/Sim/SimDesktop+State.h"

#include <algorithm>

namespace norvale::sim {

// There is one handler per desktop; installing another replaces it.
OSStatus SimHotKeys::installEventHandler(Handler handler) {
    desktop.access()->input.hotKeyHandler = std::make_shared<HotKeys::Handler>(std::move(handler));
    return noErr;
}

std::expected<HotKeys::HotKeyRef, OSStatus> SimHotKeys::registerHotKey(std::uint16_t keyCode, std::uint32_t modifiers,
                                                                       EventHotKeyID id) {
    auto state = desktop.access();
    auto& input = state->input;
    // Recorded before the check, so a refused registration shows in the record too.
    state->record.record(SimDesktop::CallKind::registerHotKey, 0, AXElement{}, DesktopInput::comboName(keyCode, modifiers),
                         double(id.id));
    // Key and modifiers must both match. The id isn't compared, so one id may stand for several
    // combinations.
    auto same = [&](std::uint16_t k, std::uint32_t m) { return k == keyCode && m == modifiers; };
    bool taken = std::any_of(input.heldHotKeys.begin(), input.heldHotKeys.end(),
                             [&](const auto& held) { return same(held.keyCode, held.modifiers); }) ||
                 std::any_of(input.registeredHotKeys.begin(), input.registeredHotKeys.end(), [&](const auto& r) {
                     return same(r.registration.keyCode, r.registration.modifiers);
                 });
    if (taken) return std::unexpected(eventHotKeyExistsErr);
    HotKeys::HotKeyRef ref = input.nextHotKeyRef++;
    input.registeredHotKeys.push_back(DesktopInput::RegisteredHotKey{ref, HotKeyRegistration{keyCode, modifiers, id}});
    return ref;
}

OSStatus SimHotKeys::unregisterHotKey(HotKeyRef ref) {
    auto state = desktop.access();
    auto& list = state->input.registeredHotKeys;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& r) { return r.ref == ref; });
    // An unknown reference, including one already unregistered, leaves before anything is
    // recorded.
    if (it == list.end()) return eventHotKeyInvalidErr;
    // Has to precede the erase, as it reads the entry.
    state->record.record(SimDesktop::CallKind::unregisterHotKey, 0, AXElement{},
                         DesktopInput::comboName(it->registration.keyCode, it->registration.modifiers),
                         double(it->registration.id.id));
    list.erase(it);
    return noErr;
}

std::optional<std::string> SimHotKeys::translateKey(std::uint16_t keyCode) const {
    auto state = desktop.access();
    // Without layout data there is no translation, though currentLayoutName still answers.
    if (!state->input.layoutDataAvailable) return std::nullopt;
    return translateKeyCode(state->input.keyboardLayout, keyCode);
}

std::string SimHotKeys::currentLayoutName() const { return keyboardLayoutName(desktop.access()->input.keyboardLayout); }

}  // namespace norvale::sim
