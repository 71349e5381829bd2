#include "System/WindowFocus.h"

#include "Platform/Application.h"
#include "Platform/Platform.h"
#include "Platform/WindowServer.h"
#include "Platform/Workspace.h"

#include <variant>

namespace norvale::WindowFocus {

namespace {

// Short enough that a hung app holds the raise queue only briefly; each of these calls waits at most this.
constexpr float kRaiseTimeout = 0.25f;
constexpr float kFocusedWindowTimeout = 0.3f;
// The front-process option that brings only the given window forward, not every window of the app.
constexpr std::uint32_t kFrontWindowOnly = 0x200;

std::string title(Accessibility& accessibility, AXElement element) {
    auto value = accessibility.attribute(element, ax::title);
    if (!value) return "";
    if (auto* text = std::get_if<std::string>(&*value)) return *text;
    return "";
}

std::optional<AXElement> elementAttribute(Accessibility& accessibility, AXElement element, const char* name) {
    auto value = accessibility.attribute(element, name);
    if (!value) return std::nullopt;
    if (auto* found = std::get_if<AXElement>(&*value)) return *found;
    return std::nullopt;
}

// Makes the window its app's main window and raises it. Runs on the raise queue; errors are ignored, as
// the window may have closed meanwhile.
void raiseElement(Accessibility& accessibility, AXElement element) {
    accessibility.setAttribute(element, ax::main, AXValue{true});
    accessibility.perform(element, ax::raise);
}

// Runs on the raise queue. Every result is ignored on purpose: the next step may still succeed.
//
// The private calls are asked of the window server at each use rather than kept here: the window server
// looks each one up by name once and keeps the answer, and nothing of process-wide state is left in this
// code to outlive the platform it came from.
void arrange(int pid, std::optional<std::uint32_t> windowID, std::optional<AXElement> element) {
    WindowServer& windowServer = platform::windowServer();
    if (windowID) {
        auto setFrontProcess = windowServer.setFrontProcess();
        auto getProcessForPID = windowServer.getProcessForPID();
        if (setFrontProcess && getProcessForPID) {
            ProcessSerialNumber process;
            if ((*getProcessForPID)(pid, process) == 0) (*setFrontProcess)(process, *windowID, kFrontWindowOnly);
        }
    }

    Accessibility& accessibility = platform::accessibility();
    AXElement application = accessibility.applicationElement(pid);
    accessibility.setMessagingTimeout(application, kRaiseTimeout);
    accessibility.setAttribute(application, ax::frontmost, AXValue{true});
    if (!element) return;

    accessibility.setMessagingTimeout(*element, kRaiseTimeout);
    auto minimized = accessibility.attribute(*element, ax::minimized);
    if (minimized && std::holds_alternative<bool>(*minimized) && std::get<bool>(*minimized)) {
        accessibility.setAttribute(*element, ax::minimized, AXValue{false});
    }
    raiseElement(accessibility, *element);
}

}  // namespace

SerialQueue& queue() {
    static SerialQueue raise(queues::raise);
    return raise;
}

Task<void> focus(int pid, std::optional<std::uint32_t> windowID, std::optional<AXElement> element) {
    co_await queue().run(arrange, pid, windowID, element);
    // Activation is handed over only after the window is in place, so the app comes forward with the
    // right window on top. An app that quit meanwhile is not activated.
    if (!platform::workspace().runningApplication(pid)) co_return;
    platform::application().yieldActivation(pid);
    platform::workspace().activate(pid);
}

void raiseListed(int pid, WindowTitles::ListedWindow listed) {
    queue().async([pid, listed] {
        auto matched = WindowTitles::match({listed}, WindowTitles::windows(pid, kRaiseTimeout));
        auto found = matched.find(listed.id);
        if (found == matched.end()) return;
        Accessibility& accessibility = platform::accessibility();
        AXElement element = found->second.element;
        accessibility.setMessagingTimeout(element, kRaiseTimeout);
        raiseElement(accessibility, element);
    });
}

std::optional<Focused> focusedWindow(int pid) {
    Accessibility& accessibility = platform::accessibility();
    if (!accessibility.isProcessTrusted()) return std::nullopt;
    AXElement application = accessibility.applicationElement(pid);
    accessibility.setMessagingTimeout(application, kFocusedWindowTimeout);
    auto window = elementAttribute(accessibility, application, ax::focusedWindow);
    if (!window) window = elementAttribute(accessibility, application, ax::mainWindow);
    if (!window) return std::nullopt;
    return Focused{.element = *window, .windowID = windowNumber(*window), .title = title(accessibility, *window)};
}

std::set<std::uint32_t> liveWindowIDs() {
    // Every window, not only those on screen: minimised windows and windows on other spaces are alive.
    WindowListOptions everyWindow;
    everyWindow.onScreenOnly = false;
    auto windows = platform::windowServer().windowList(everyWindow);
    std::set<std::uint32_t> numbers;
    if (!windows) return numbers;
    for (const WindowInfo& window : *windows) numbers.insert(window.number);
    return numbers;
}

std::optional<std::uint32_t> windowNumber(AXElement window) {
    auto axGetWindow = platform::windowServer().axGetWindow();
    if (!axGetWindow) return std::nullopt;
    std::uint32_t number = 0;
    if ((*axGetWindow)(window, number) != AXError::success || number == 0) return std::nullopt;
    return number;
}

}  // namespace norvale::WindowFocus
