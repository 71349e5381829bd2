#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace norvale {

// The window half of a pin: what is needed to find a pinned window again after it, its app or the
// program restarted. The live link (`key`, `pid`, `missing`) is rebuilt by the re-linking passes and is
// not trusted across restarts; the rest describes the window by its content.
struct PinnedWindow {
    // In window-list coordinates: `x` and `y` are the frame's minimum x and minimum y.
    struct Frame {
        double x = 0;
        double y = 0;
        double width = 0;
        double height = 0;
        bool operator==(const Frame&) const = default;
    };

    // The panel row id of the linked window; absent while no live window is linked.
    std::optional<std::string> key;
    std::int32_t pid = 0;                         // owner of the linked window; 0 when none
    std::optional<std::uint32_t> windowID;        // window-server number of an app window
    std::optional<std::int64_t> browserWindowID;  // the browser's own id of a browser window
    std::string appName;
    bool isBrowserWindow = false;
    std::vector<std::string> urls;        // a browser window's tabs in tab order
    std::optional<std::string> frontURL;  // a browser window's active tab
    std::optional<Frame> frame;           // last frame seen while the window was not minimized
    // The linked window vanished at the last pass and no other window took its place.
    bool missing = false;

    bool operator==(const PinnedWindow&) const = default;
};

}  // namespace norvale

template <>
struct std::hash<norvale::PinnedWindow::Frame> {
    std::size_t operator()(const norvale::PinnedWindow::Frame& frame) const noexcept;
};

template <>
struct std::hash<norvale::PinnedWindow> {
    std::size_t operator()(const norvale::PinnedWindow& window) const noexcept;
};
