/*
 * Passes the program's calls on its own application object to the desktop's state, which holds
 * everything: who is frontmost, the chosen appearance and the lists of observers. The desktop's
 * lists keep weak references only, so an observer lasts as long as the Subscription its caller
 * holds.
 */
#include "Platform/Sim/SimApplication.h"

#include "Platform/Sim/SimDesktop+State.h"

namespace norvale::sim {

void SimApplication::activate() { desktop.access()->activateSelf(false); }

void SimApplication::activateIgnoringOtherApps() { desktop.access()->activateSelf(true); }

// Only recorded; no app comes forward because of it.
void SimApplication::yieldActivation(int pid) { desktop.access()->record.record(SimDesktop::CallKind::yieldActivation, pid); }

bool SimApplication::isActive() const {
    auto state = desktop.access();
    return state->apps.frontmost == state->apps.ownPid;
}

namespace {
using Observers = std::vector<std::weak_ptr<std::function<void()>>>;

// The member pointer picks which of the desktop's lists to join. The handler is not called on
// subscribing, and dropping the Subscription lets the weak entry in the list expire.
Subscription observe(SimDesktop& desktop, Observers DesktopApps::*list, std::function<void()> handler) {
    auto shared = std::make_shared<std::function<void()>>(std::move(handler));
    (desktop.access()->apps.*list).push_back(shared);
    return Subscription(shared);
}
}  // namespace

Subscription SimApplication::observeDidBecomeActive(std::function<void()> handler) {
    return observe(desktop, &DesktopApps::becomeActiveObservers, std::move(handler));
}

Subscription SimApplication::observeDidResignActive(std::function<void()> handler) {
    return observe(desktop, &DesktopApps::resignActiveObservers, std::move(handler));
}

void SimApplication::setAppearance(std::optional<Appearance> appearance) {
    auto state = desktop.access();
    // Compares what is in effect, not what was chosen: with a dark system and no choice so far,
    // choosing dark notifies nobody, while choosing light does.
    const Appearance before = state->apps.ownAppearance.value_or(state->screens.systemAppearance);
    state->apps.ownAppearance = appearance;
    if (appearance.value_or(state->screens.systemAppearance) != before) state->apps.notifyAppearance();
}

std::optional<Appearance> SimApplication::appearance() const { return desktop.access()->apps.ownAppearance; }

Appearance SimApplication::effectiveAppearance() const {
    auto state = desktop.access();
    return state->apps.ownAppearance.value_or(state->screens.systemAppearance);
}

Subscription SimApplication::observeEffectiveAppearance(std::function<void()> handler) {
    return observe(desktop, &DesktopApps::appearanceObservers, std::move(handler));
}

void SimApplication::terminate() {
    auto state = desktop.access();
    state->apps.terminateRequested = true;
    state->record.note("Norvale quit");
    // Posted rather than called, so the handler does not run inside this call while the state is
    // still held. Without a handler only the flag and the note remain.
    if (state->apps.terminateHandler) postToProgram(state->apps.terminateHandler);
}

}  // namespace norvale::sim
