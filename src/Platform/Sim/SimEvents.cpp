/*
 * Registers event monitors with the simulated desktop and reads its keyboard state, reaching both
 * through `desktop.access()`, which holds the desktop's lock.
 */
#include "Platform/Sim/SimEvents.h"

#include "Platform/Sim/SimDesktop+State.h"

namespace norvale::sim {

Subscription SimEvents::addLocalMonitor(EventMask mask, LocalHandler handler) {
    auto monitor = std::make_shared<DesktopInput::LocalMonitor>(DesktopInput::LocalMonitor{mask, std::move(handler)});
    auto state = desktop.access();
    // The desktop's list holds weak entries, so a monitor lasts only while something else shares
    // it, and the returned `Subscription` is built from that shared pointer. Expired entries are
    // swept out on the next add.
    std::erase_if(state->input.localMonitors, [](const auto& weak) { return weak.expired(); });
    state->input.localMonitors.push_back(monitor);
    return Subscription(monitor);
}

Subscription SimEvents::addGlobalMonitor(EventMask mask, GlobalHandler handler) {
    auto monitor = std::make_shared<DesktopInput::GlobalMonitor>(DesktopInput::GlobalMonitor{mask, std::move(handler)});
    auto state = desktop.access();
    std::erase_if(state->input.globalMonitors, [](const auto& weak) { return weak.expired(); });
    state->input.globalMonitors.push_back(monitor);
    return Subscription(monitor);
}

// The temporary handle lives to the end of the full expression, so the value is copied out before
// the lock is released.
std::uint64_t SimEvents::currentModifierFlags() const { return desktop.access()->input.modifierFlags; }
bool SimEvents::keyState(std::uint16_t keyCode) const { return desktop.access()->input.keysDown.contains(keyCode); }
double SimEvents::keyRepeatDelay() const { return desktop.access()->input.keyRepeatDelay; }
double SimEvents::keyRepeatInterval() const { return desktop.access()->input.keyRepeatInterval; }

}  // namespace norvale::sim
