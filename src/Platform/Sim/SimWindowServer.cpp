/*
 * Answers window queries from the simulated desktop's state and hands out the private calls as
 * function objects. Each getter first asks `offers` and returns nothing when the desktop lacks
 * that call. A function object takes its own access whenever it is invoked, so it sees the desktop
 * as it is then and not as it was when the getter ran.
 */
#include "Platform/Sim/SimWindowServer.h"

#include "Platform/Sim/AXTree.h"
#include "Platform/Sim/SimDesktop+State.h"

#include <fmt/format.h>

#include <algorithm>

namespace norvale::sim {

namespace {

constexpr int processNotFound = -600;

}  // namespace

std::optional<std::vector<WindowInfo>> SimWindowServer::windowList(WindowListOptions options) const {
    return desktop.access()->apps.windowList(options);
}

// Keeps the order of `numbers`, repeats duplicates and leaves out unknown windows: asking for 7,
// 99, 7 when only 7 exists gives two entries. Nothing is returned only when the full list is
// unavailable.
std::optional<std::vector<WindowInfo>> SimWindowServer::describe(const std::vector<std::uint32_t>& numbers) const {
    auto all = desktop.access()->apps.windowList(WindowListOptions{});
    if (!all) return std::nullopt;
    std::vector<WindowInfo> list;
    for (std::uint32_t number : numbers) {
        auto it = std::find_if(all->begin(), all->end(), [&](const WindowInfo& info) { return info.number == number; });
        if (it != all->end()) list.push_back(*it);
    }
    return list;
}

bool SimWindowServer::offers(SimDesktop::PrivateCall call) const {
    return desktop.access()->accessibility.privateCalls.at(call);
}

std::optional<WindowServer::SetFrontProcess> SimWindowServer::setFrontProcess() {
    if (!offers(SimDesktop::PrivateCall::setFrontProcess)) return std::nullopt;
    // The function captures the desktop and not this object, so it may outlive the window server
    // but not the desktop.
    SimDesktop* target = &desktop;
    return SetFrontProcess([target](const ProcessSerialNumber& process, std::uint32_t window, std::uint32_t options) {
        auto state = target->access();
        // The low half carries the pid and the high half must be 0, matching what
        // `getProcessForPID` builds: pid 501 becomes {0, 501}.
        int pid = int(process.low);
        // Recorded before the checks, so calls that fail show up as well.
        state->record.record(SimDesktop::CallKind::setFrontProcess, pid, AXElement{}, {}, double(options), window);
        if (process.high != 0 || !state->apps.findApp(pid)) return processNotFound;
        state->activate(pid);
        const SimDesktop::Window* front = state->apps.findWindow(window);
        // A window that is unknown or belongs to another app is not raised, yet the call still
        // answers 0 because the app itself was activated.
        if (front && front->pid == pid) {
            state->raise(window);
            state->record.note(fmt::format("Brought window {} of {} to the front", window, state->apps.appName(pid)));
        }
        return 0;
    });
}

std::optional<WindowServer::GetProcessForPID> SimWindowServer::getProcessForPID() {
    if (!offers(SimDesktop::PrivateCall::getProcessForPID)) return std::nullopt;
    SimDesktop* target = &desktop;
    return GetProcessForPID([target](int pid, ProcessSerialNumber& process) {
        if (!target->access()->apps.findApp(pid)) return processNotFound;
        process = ProcessSerialNumber{0, std::uint32_t(pid)};
        return 0;
    });
}

std::optional<WindowServer::AXGetWindow> SimWindowServer::axGetWindow() {
    if (!offers(SimDesktop::PrivateCall::axGetWindow)) return std::nullopt;
    SimDesktop* target = &desktop;
    return AXGetWindow([target](AXElement element, std::uint32_t& number) {
        auto state = target->access();
        // Permission is checked before the element, so an untrusted caller gets `apiDisabled` even
        // for a bad element. `number` is written only on success.
        if (!state->accessibility.trusted) return AXError::apiDisabled;
        if (element.isApplication() || AXTree::partOf(element) != AXTree::Part::window) return AXError::illegalArgument;
        const SimDesktop::Window* window = state->apps.findWindow(AXTree::numberOf(element));
        if (!window || window->pid != element.pid) return AXError::invalidUIElement;
        if (!window->reportsNumber) return AXError::failure;
        number = window->number;
        return AXError::success;
    });
}

}  // namespace norvale::sim
