#pragma once

// Screen capture: the permission, the windows that can be captured and still pictures of one window by
// itself. Listing and capturing block until the system answers: call them off the main loop.

#include "Platform/Geometry.h"
#include "Platform/Image.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace norvale {

struct ShareableApplication {
    int processID = 0;
    std::string bundleIdentifier;
    std::string applicationName;
    bool operator==(const ShareableApplication&) const = default;
};

struct ShareableWindow {
    std::uint32_t windowID = 0;
    int windowLayer = 0;
    Rect frame;  // global, origin at the top left of the main display
    std::optional<std::string> title;
    std::optional<ShareableApplication> owningApplication;
    bool isOnScreen = true;
    bool operator==(const ShareableWindow&) const = default;
};

struct CaptureConfiguration {
    int width = 0;   // pixels
    int height = 0;
    bool showsCursor = true;
    bool ignoreShadowsSingleWindow = false;
};

struct CaptureError {
    int code = 0;
    std::string localizedDescription;
    bool operator==(const CaptureError&) const = default;
};

class ScreenCapture {
public:
    virtual ~ScreenCapture() = default;

    // Whether capture is allowed; never asks the user.
    virtual bool preflight() const = 0;
    // Asks the user when the system has not asked before; answers whether capture is allowed now.
    virtual bool request() = 0;

    virtual std::expected<std::vector<ShareableWindow>, CaptureError> shareableWindows(bool excludeDesktopWindows,
                                                                                      bool onScreenWindowsOnly) = 0;
    // One picture of the window by itself, wherever it is, at the configured size.
    virtual std::expected<Image, CaptureError> captureWindow(std::uint32_t windowID,
                                                             const CaptureConfiguration& configuration) = 0;
};

}  // namespace norvale
