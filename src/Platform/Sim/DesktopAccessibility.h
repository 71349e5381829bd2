#pragma once

// The simulated desktop's accessibility: whether the program is trusted, the messaging time-outs it set,
// the delays and errors a test injects per element and attribute, the observers the program registered,
// and which private calls the system offers. The tree itself is derived from the desktop's windows (see
// `AXTree`).
//
// Time-outs are virtual: a call whose delay is beyond the element's messaging time-out fails at once with
// `cannotComplete`; otherwise it succeeds at once. Nothing here waits in real time.

#include "Platform/Accessibility.h"
#include "Platform/Sim/SimDesktop.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace norvale::sim {

struct DesktopAccessibility {
    struct ObserverState {
        int pid = 0;
        Accessibility::ObserverCallback callback;
        std::vector<std::pair<AXElement, std::string>> registrations;
    };
    using ElementKey = std::pair<int, std::uint64_t>;
    using AttributeKey = std::tuple<int, std::uint64_t, std::string>;

    static constexpr double defaultTimeout = 6.0;

    bool trusted = true;
    bool promptShown = false;
    std::map<ElementKey, double> timeouts;
    std::map<AttributeKey, double> delays;
    std::map<AttributeKey, AXError> errors;
    std::map<int, double> appDelays;
    std::vector<std::weak_ptr<ObserverState>> observers;
    std::map<SimDesktop::PrivateCall, bool> privateCalls{{SimDesktop::PrivateCall::setFrontProcess, true},
                                                         {SimDesktop::PrivateCall::getProcessForPID, true},
                                                         {SimDesktop::PrivateCall::axGetWindow, true}};

    double messagingTimeout(AXElement element) const;
    // What stands between a call and its answer: trust, the app running (`appRuns`), injected delays
    // beyond the time-out, injected errors.
    std::optional<AXError> gate(AXElement element, std::string_view name, bool appRuns) const;
    // Posts `name` for the element to the app's observers that registered for it.
    void notify(int pid, AXElement element, const std::string& name);
};

}  // namespace norvale::sim
