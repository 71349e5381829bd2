#include "Platform/Sim/SimEvents.h"

#include "Platform/Sim/SimDesktop.h"

namespace norvale::sim {

Subscription SimEvents::addLocalMonitor(EventMask mask, LocalHandler handler) {
    return desktop.addLocalMonitor(mask, std::move(handler));
}
Subscription SimEvents::addGlobalMonitor(EventMask mask, GlobalHandler handler) {
    return desktop.addGlobalMonitor(mask, std::move(handler));
}
std::uint64_t SimEvents::currentModifierFlags() const { return desktop.modifierFlags(); }
bool SimEvents::keyState(std::uint16_t keyCode) const { return desktop.keyState(keyCode); }
double SimEvents::keyRepeatDelay() const { return desktop.keyRepeatDelay(); }
double SimEvents::keyRepeatInterval() const { return desktop.keyRepeatInterval(); }

}  // namespace norvale::sim
