#pragma once

#include "Platform/Sim/SimDesktop.h"
#include "Platform/WindowServer.h"

namespace norvale::sim {

// The window server of the simulated desktop, with the private calls present or missing as the
// desktop says.
class SimWindowServer final : public WindowServer {
public:
    explicit SimWindowServer(SimDesktop& desktop) : desktop(desktop) {}

    std::optional<std::vector<WindowInfo>> windowList(WindowListOptions options) const override;
    std::optional<std::vector<WindowInfo>> describe(const std::vector<std::uint32_t>& numbers) const override;
    std::optional<SetFrontProcess> setFrontProcess() override;
    std::optional<GetProcessForPID> getProcessForPID() override;
    std::optional<AXGetWindow> axGetWindow() override;

private:
    bool offers(SimDesktop::PrivateCall call) const;

    SimDesktop& desktop;
};

}  // namespace norvale::sim
