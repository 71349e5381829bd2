/*
 * Decides whether a simulated accessibility call may go ahead, and passes element notifications on
 * to the program's observers. Time-outs, delays and errors sit in maps keyed by pid and node, and
 * the gate weighs them without waiting. Notifications choose their observers at once but reach
 * them later, through `postToProgram`.
 */
#include "Platform/Sim/DesktopAccessibility.h"

#include "Platform/Sim/DesktopRecord.h"

#include <algorithm>

namespace norvale::sim {

// Only a time-out set on this very element counts; one set on another element of the same app does
// not carry over.
double DesktopAccessibility::messagingTimeout(AXElement element) const {
    auto it = timeouts.find({element.pid, element.node});
    return it == timeouts.end() ? defaultTimeout : it->second;
}

std::optional<AXError> DesktopAccessibility::gate(AXElement element, std::string_view name, bool appRuns) const {
    if (!trusted) return AXError::apiDisabled;
    if (!appRuns) return AXError::cannotComplete;
    auto lookup = [&](const auto& map, std::string_view key) {
        return map.find(AttributeKey{element.pid, element.node, std::string(key)});
    };
    // Delays do not add up: the longest one found counts. With 2 for the attribute and 7 for the
    // app, 7 is beyond the default 6.0 and the call fails, before any injected error is looked at.
    // A delay equal to the time-out passes.
    double delay = 0;
    if (auto it = lookup(delays, name); it != delays.end()) delay = std::max(delay, it->second);
    if (auto it = lookup(delays, ""); it != delays.end()) delay = std::max(delay, it->second);
    if (auto it = appDelays.find(element.pid); it != appDelays.end()) delay = std::max(delay, it->second);
    if (delay > messagingTimeout(element)) return AXError::cannotComplete;
    if (auto it = lookup(errors, name); it != errors.end()) return it->second;
    if (auto it = lookup(errors, ""); it != errors.end()) return it->second;
    return std::nullopt;
}

void DesktopAccessibility::notify(int pid, AXElement element, const std::string& name) {
    std::erase_if(observers, [](const auto& weak) { return weak.expired(); });
    std::vector<std::weak_ptr<ObserverState>> targets;
    for (const auto& weak : observers) {
        auto observer = weak.lock();
        if (!observer || observer->pid != pid) continue;
        // A registration on the application element hears the name for every element of that pid.
        bool wanted = std::any_of(observer->registrations.begin(), observer->registrations.end(), [&](const auto& r) {
            return r.second == name && (r.first.isApplication() || r.first == element);
        });
        if (wanted) targets.push_back(weak);
    }
    if (targets.empty()) return;
    // The job holds weak references, so an observer released before the loop gets to it is skipped
    // rather than kept alive.
    postToProgram([targets = std::move(targets), element, name] {
        for (const auto& weak : targets)
            if (auto observer = weak.lock()) observer->callback(element, name);
    });
}

}  // namespace norvale::sim
