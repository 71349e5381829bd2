#include "Platform/Sim/SimApplication.h"

#include "Platform/Sim/SimDesktop+State.h"

namespace norvale::sim {

void SimApplication::activate() { desktop.access()->activateSelf(false); }

void SimApplication::activateIgnoringOtherApps() { desktop.access()->activateSelf(true); }

void SimApplication::yieldActivation(int pid) { desktop.access()->record.record(SimDesktop::CallKind::yieldActivation, pid); }

bool SimApplication::isActive() const {
    auto state = desktop.access();
    return state->apps.frontmost == state->apps.ownPid;
}

Subscription SimApplication::observeDidBecomeActive(std::function<void()> handler) {
    auto shared = std::make_shared<std::function<void()>>(std::move(handler));
    desktop.access()->apps.becomeActiveObservers.push_back(shared);
    return Subscription(shared);
}

Subscription SimApplication::observeDidResignActive(std::function<void()> handler) {
    auto shared = std::make_shared<std::function<void()>>(std::move(handler));
    desktop.access()->apps.resignActiveObservers.push_back(shared);
    return Subscription(shared);
}

void SimApplication::setAppearance(std::optional<Appearance> appearance) {
    desktop.access()->apps.ownAppearance = appearance;
}

std::optional<Appearance> SimApplication::appearance() const { return desktop.access()->apps.ownAppearance; }

Appearance SimApplication::effectiveAppearance() const {
    auto state = desktop.access();
    return state->apps.ownAppearance.value_or(state->screens.systemAppearance);
}

void SimApplication::terminate() {
    auto state = desktop.access();
    state->apps.terminateRequested = true;
    state->record.note("Norvale quit");
    if (state->apps.terminateHandler) postToProgram(state->apps.terminateHandler);
}

}  // namespace norvale::sim
