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
    // Scopes that already fired are dropped here, so a field read on every rebuild does not pile them up.
    std::erase_if(scopes, [](const Tracking& kept) { return kept->isDone(); });
    if (std::find(scopes.begin(), scopes.end(), scope) == scopes.end()) scopes.push_back(std::move(scope));
}

void ObservationRegistrar::changed() {
    auto toFire = std::exchange(scopes, {});
    for (auto& scope : toFire) scope->fire();
}

}  // namespace norvale
