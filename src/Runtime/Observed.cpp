#include "Runtime/Observed.h"

#include <algorithm>

namespace norvale {

namespace {
thread_local std::vector<Tracking> scopeStack;
}

namespace detail {
Tracking currentTrackingScope() { return scopeStack.empty() ? nullptr : scopeStack.back(); }
void pushTrackingScope(Tracking scope) { scopeStack.push_back(std::move(scope)); }
void popTrackingScope() { scopeStack.pop_back(); }
}  // namespace detail

Tracking track(const std::function<void()>& body, std::function<void()> onChange) {
    auto scope = std::make_shared<ObservationScope>(std::move(onChange));
    detail::pushTrackingScope(scope);
    body();
    detail::popTrackingScope();
    return scope;
}

void ObservationRegistrar::access() const {
    Tracking scope = detail::currentTrackingScope();
    if (!scope) return;
    // Scopes that fired or went are dropped here, so a field read on every rebuild does not pile them up.
    std::erase_if(scopes, [](const std::weak_ptr<ObservationScope>& kept) {
        auto alive = kept.lock();
        return !alive || alive->isDone();
    });
    bool known = std::any_of(scopes.begin(), scopes.end(), [&](const auto& kept) { return kept.lock() == scope; });
    if (!known) scopes.push_back(scope);
}

void ObservationRegistrar::changed() {
    auto toFire = std::exchange(scopes, {});
    // Each is held while it fires, since its handler may drop its handle; one whose handle an earlier
    // handler dropped is gone and doesn't fire.
    for (auto& kept : toFire) {
        if (auto scope = kept.lock()) scope->fire();
    }
}

}  // namespace norvale
