#include "Platform/Sim/SimApplication.h"

#include "Platform/Sim/SimDesktop.h"

namespace norvale::sim {

void SimApplication::activate() { desktop.activateSelf(false); }
void SimApplication::activateIgnoringOtherApps() { desktop.activateSelf(true); }
void SimApplication::yieldActivation(int pid) { desktop.yieldActivation(pid); }
bool SimApplication::isActive() const { return desktop.frontmostPid() == desktop.ownPid(); }

Subscription SimApplication::observeDidBecomeActive(std::function<void()> handler) {
    return desktop.observeOwnActivation(true, std::move(handler));
}
Subscription SimApplication::observeDidResignActive(std::function<void()> handler) {
    return desktop.observeOwnActivation(false, std::move(handler));
}

void SimApplication::setAppearance(std::optional<Appearance> appearance) { desktop.setOwnAppearance(appearance); }
std::optional<Appearance> SimApplication::appearance() const { return desktop.ownAppearance(); }
Appearance SimApplication::effectiveAppearance() const {
    return desktop.ownAppearance().value_or(desktop.systemAppearance());
}

void SimApplication::terminate() { desktop.terminateSelf(); }

}  // namespace norvale::sim
