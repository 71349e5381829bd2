#pragma once

// The accessibility tree of every app: elements, attributes, actions, per-element messaging time-outs
// and observers. Calls may block on the target app for up to the element's time-out, so program code
// makes them off the main loop where the design says so.

#include "Platform/Geometry.h"

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace norvale {

// The system's error numbers, kept as they are because the program shows some of them.
enum class AXError : int {
    success = 0,
    failure = -25200,
    illegalArgument = -25201,
    invalidUIElement = -25202,
    invalidUIElementObserver = -25203,
    cannotComplete = -25204,  // also what a messaging time-out gives
    attributeUnsupported = -25205,
    actionUnsupported = -25206,
    notificationUnsupported = -25207,
    notImplemented = -25208,
    notificationAlreadyRegistered = -25209,
    notificationNotRegistered = -25210,
    apiDisabled = -25211,
    noValue = -25212,
};

// A handle on one element of one app. `node` 0 is the application element. Copyable and comparable;
// an element whose window has gone answers `invalidUIElement`.
struct AXElement {
    int pid = 0;
    std::uint64_t node = 0;

    bool operator==(const AXElement&) const = default;
    bool isApplication() const { return node == 0; }
};

// An attribute's value. Numbers are doubles; positions and sizes are in the tree's own coordinates
// (points, origin at the top-left of the primary screen, y down).
using AXValue = std::variant<std::monostate, bool, double, std::string, Point, Size, AXElement, std::vector<AXElement>>;

namespace ax {
inline constexpr const char* windows = "AXWindows";
inline constexpr const char* title = "AXTitle";
inline constexpr const char* position = "AXPosition";
inline constexpr const char* size = "AXSize";
inline constexpr const char* minimized = "AXMinimized";
inline constexpr const char* fullScreen = "AXFullScreen";
inline constexpr const char* main = "AXMain";
inline constexpr const char* frontmost = "AXFrontmost";
inline constexpr const char* focusedWindow = "AXFocusedWindow";
inline constexpr const char* mainWindow = "AXMainWindow";
inline constexpr const char* role = "AXRole";
inline constexpr const char* subrole = "AXSubrole";
inline constexpr const char* children = "AXChildren";
inline constexpr const char* description = "AXDescription";
inline constexpr const char* closeButton = "AXCloseButton";

inline constexpr const char* raise = "AXRaise";
inline constexpr const char* press = "AXPress";

inline constexpr const char* focusedWindowChanged = "AXFocusedWindowChanged";
inline constexpr const char* mainWindowChanged = "AXMainWindowChanged";
inline constexpr const char* titleChanged = "AXTitleChanged";
}  // namespace ax

class Accessibility {
public:
    // Receives the notifications added to it for one app, on the main loop. Destroying it ends them.
    class Observer {
    public:
        virtual ~Observer() = default;
        // Notifications added on the application element cover every element of the app.
        virtual AXError add(AXElement element, std::string_view notification) = 0;
        virtual AXError remove(AXElement element, std::string_view notification) = 0;
    };
    // The element the notification is about (the new focused window, the retitled window) and its name.
    using ObserverCallback = std::function<void(AXElement element, const std::string& notification)>;

    virtual ~Accessibility() = default;

    // Whether the program may use the tree. With `prompt` the system asks the user once (the answer
    // arrives later; the result is the state now).
    virtual bool isProcessTrusted() const = 0;
    virtual bool isProcessTrustedWithPrompt(bool prompt) = 0;

    virtual AXElement applicationElement(int pid) const = 0;
    // Seconds a call to this element may wait for its app; beyond it the call fails as `cannotComplete`.
    // 0 restores the system's default.
    virtual AXError setMessagingTimeout(AXElement element, float seconds) = 0;

    virtual std::expected<AXValue, AXError> attribute(AXElement element, std::string_view name) = 0;
    virtual AXError setAttribute(AXElement element, std::string_view name, const AXValue& value) = 0;
    virtual AXError perform(AXElement element, std::string_view action) = 0;

    virtual std::expected<std::unique_ptr<Observer>, AXError> makeObserver(int pid, ObserverCallback callback) = 0;
};

}  // namespace norvale
