#pragma once

#include "Platform/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace norvale {

// One window of another app (not a browser), as a read of that app's accessibility windows gave it.
struct AppWindow {
    std::int32_t pid = 0;
    std::optional<std::string> bundleID;
    std::string appName;
    std::string title;  // never empty in a listed window
    std::optional<std::uint32_t> windowID;  // the window server's number; absent when the lookup gave none
    // 1-based place in the app's accessibility window list, counting the elements that were not listed.
    std::int64_t index = 0;
    bool isMinimized = false;
    bool isHidden = false;  // the app was hidden when the window was read
    bool isFullScreen = false;
    Rect frame;

    // The window's identity in rows, pins and the window chain: "app|" + bundle identifier (the pid
    // without one) + "|" + window number (else "i" + index).
    std::string id() const;
    // The row's short state words, in this order, each for its flag: "minimized", "hidden", "full screen".
    std::vector<std::string> state() const;

    bool operator==(const AppWindow&) const = default;
};

}  // namespace norvale

// Windows hash the same way they compare: every field, the frame as a rectangle.
template <>
struct std::hash<norvale::AppWindow> {
    std::size_t operator()(const norvale::AppWindow& window) const noexcept;
};
