#pragma once

// The window server's list of windows, and the three private process calls the program looks up by
// name at run time. Any of those may be missing on a given system; the program skips what needs them.

#include "Platform/Accessibility.h"
#include "Platform/Geometry.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace norvale {

// One window as the server describes it. `bounds` are as the server gives them: points, origin at the
// top-left of the primary screen, y down.
struct WindowInfo {
    std::uint32_t number = 0;
    int ownerPid = 0;
    std::string ownerName;
    int layer = 0;  // 0 for ordinary windows; desktop elements sit below 0
    Rect bounds;
    std::string name;
    bool onScreen = false;
    double alpha = 1;

    bool operator==(const WindowInfo&) const = default;
};

struct WindowListOptions {
    bool onScreenOnly = false;
    bool excludeDesktopElements = false;
};

struct ProcessSerialNumber {
    std::uint32_t high = 0;
    std::uint32_t low = 0;
    bool operator==(const ProcessSerialNumber&) const = default;
};

class WindowServer {
public:
    // (process, window number, option bits) -> an error code.
    using SetFrontProcess = std::function<int(const ProcessSerialNumber&, std::uint32_t, std::uint32_t)>;
    // (pid, serial number to fill) -> 0 on success.
    using GetProcessForPID = std::function<int(int, ProcessSerialNumber&)>;
    // (element, window number to fill) -> success when filled.
    using AXGetWindow = std::function<AXError(AXElement, std::uint32_t&)>;

    virtual ~WindowServer() = default;

    // Front to back. nullopt when the server gives no list.
    virtual std::optional<std::vector<WindowInfo>> windowList(WindowListOptions options) const = 0;
    // Descriptions of the given windows that still exist, in the order asked.
    virtual std::optional<std::vector<WindowInfo>> describe(const std::vector<std::uint32_t>& numbers) const = 0;

    // The looked-up calls; nullopt when the symbol is not there.
    virtual std::optional<SetFrontProcess> setFrontProcess() = 0;
    virtual std::optional<GetProcessForPID> getProcessForPID() = 0;
    virtual std::optional<AXGetWindow> axGetWindow() = 0;
};

}  // namespace norvale
