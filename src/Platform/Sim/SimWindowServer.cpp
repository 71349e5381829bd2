#include "Platform/Sim/SimWindowServer.h"

#include "Platform/Sim/SimDesktop.h"

namespace norvale::sim {

std::optional<std::vector<WindowInfo>> SimWindowServer::windowList(WindowListOptions options) const {
    return desktop.windowList(options);
}

std::optional<std::vector<WindowInfo>> SimWindowServer::describe(const std::vector<std::uint32_t>& numbers) const {
    return desktop.describe(numbers);
}

std::optional<WindowServer::SetFrontProcess> SimWindowServer::setFrontProcess() {
    if (!desktop.privateCallPresent(SimDesktop::PrivateCall::setFrontProcess)) return std::nullopt;
    SimDesktop* target = &desktop;
    return SetFrontProcess([target](const ProcessSerialNumber& process, std::uint32_t window, std::uint32_t options) {
        return target->setFrontProcess(process, window, options);
    });
}

std::optional<WindowServer::GetProcessForPID> SimWindowServer::getProcessForPID() {
    if (!desktop.privateCallPresent(SimDesktop::PrivateCall::getProcessForPID)) return std::nullopt;
    SimDesktop* target = &desktop;
    return GetProcessForPID([target](int pid, ProcessSerialNumber& process) { return target->getProcessForPID(pid, process); });
}

std::optional<WindowServer::AXGetWindow> SimWindowServer::axGetWindow() {
    if (!desktop.privateCallPresent(SimDesktop::PrivateCall::axGetWindow)) return std::nullopt;
    SimDesktop* target = &desktop;
    return AXGetWindow([target](AXElement element, std::uint32_t& number) { return target->axGetWindow(element, number); });
}

}  // namespace norvale::sim
