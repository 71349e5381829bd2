#pragma once

#include "Platform/Events.h"

namespace norvale::sim {

class SimDesktop;

// Event monitors and keyboard state of the simulated desktop; events come from `SimDesktop::postEvent`.
class SimEvents final : public Events {
public:
    explicit SimEvents(SimDesktop& desktop) : desktop(desktop) {}

    Subscription addLocalMonitor(EventMask mask, LocalHandler handler) override;
    Subscription addGlobalMonitor(EventMask mask, GlobalHandler handler) override;
    std::uint64_t currentModifierFlags() const override;
    bool keyState(std::uint16_t keyCode) const override;
    double keyRepeatDelay() const override;
    double keyRepeatInterval() const override;

private:
    SimDesktop& desktop;
};

}  // namespace norvale::sim
