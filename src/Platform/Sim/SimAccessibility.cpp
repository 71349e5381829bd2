/*
 * Answers the program's accessibility calls out of the simulated desktop's state. A read, write or
 * action first passes the accessibility gate, then has its element looked up again, and only then
 * reaches the attribute or action, so an element kept from earlier can turn out invalid. Elements
 * are plain pairs of process and node, which AXTree takes apart into window number, part and
 * index. Writes and actions are recorded before the gate, so refused ones show in the record too.
 * Observers share their list of registrations with the desktop through makeObserver.
 */
#include "Platform/Sim/SimAccessibility.h"

#include "Platform/Sim/AXTree.h"
#include "Platform/Sim/SimDesktop+State.h"

#include <fmt/format.h>

#include <algorithm>

namespace norvale::sim {

namespace {

// Receives notifications for one app until it is destroyed.
class SimObserver final : public Accessibility::Observer {
public:
    SimObserver(SimDesktop& desktop, std::shared_ptr<DesktopAccessibility::ObserverState> observer)
        : desktop(desktop), observer(std::move(observer)) {}

    // The checks run from the general to the particular: trust, then whether the element belongs
    // to the observed process, then whether that app still runs, then whether the registration
    // exists. The first that fails decides the error, and the list stays as it was.
    AXError add(AXElement element, std::string_view notification) override {
        auto state = desktop.access();
        if (!state->accessibility.trusted) return AXError::apiDisabled;
        if (element.pid != observer->pid) return AXError::illegalArgument;
        if (!state->apps.findApp(element.pid)) return AXError::invalidUIElement;
        auto& list = observer->registrations;
        // A registration is the pair of element and notification, so one element can be registered
        // for several notifications, but each only once.
        auto it = std::find_if(list.begin(), list.end(),
                               [&](const auto& r) { return r.first == element && r.second == notification; });
        if (it != list.end()) return AXError::notificationAlreadyRegistered;
        list.emplace_back(element, std::string(notification));
        return AXError::success;
    }

    // Asks neither for trust nor for a running app, so a registration can still be taken back
    // after the app has quit.
    AXError remove(AXElement element, std::string_view notification) override {
        auto state = desktop.access();
        auto& list = observer->registrations;
        auto it = std::find_if(list.begin(), list.end(),
                               [&](const auto& r) { return r.first == element && r.second == notification; });
        if (it == list.end()) return AXError::notificationNotRegistered;
        list.erase(it);
        return AXError::success;
    }

private:
    // Held by reference, so the desktop must outlive every observer made for it.
    SimDesktop& desktop;
    std::shared_ptr<DesktopAccessibility::ObserverState> observer;
};

}  // namespace

bool SimAccessibility::isProcessTrusted() const { return desktop.access()->accessibility.trusted; }

// Node 0 is the application itself. The process is not looked up, so a pid without an app gets an
// element too and the error comes with its first use.
AXElement SimAccessibility::applicationElement(int pid) const { return AXElement{pid, 0}; }

// The prompt is recorded only when it was asked for and trust is missing. Showing it grants
// nothing by itself: the answer is the trust flag as it stands.
bool SimAccessibility::isProcessTrustedWithPrompt(bool prompt) {
    auto state = desktop.access();
    if (prompt && !state->accessibility.trusted) {
        state->accessibility.promptShown = true;
        state->record.record(SimDesktop::CallKind::trustPrompt);
        state->record.note("Asked the user to allow Norvale to use accessibility");
    }
    return state->accessibility.trusted;
}

// Timeouts are kept for each element, and 0 removes the entry rather than storing a zero. Neither
// trust nor the app's existence is checked.
AXError SimAccessibility::setMessagingTimeout(AXElement e, float seconds) {
    auto state = desktop.access();
    // Written as a negated comparison so that NaN is refused along with negative numbers; a test
    // for seconds < 0 would let it through.
    if (!(seconds >= 0)) return AXError::illegalArgument;
    if (seconds == 0)
        state->accessibility.timeouts.erase({e.pid, e.node});
    else
        state->accessibility.timeouts[{e.pid, e.node}] = double(seconds);
    return AXError::success;
}

std::expected<AXValue, AXError> SimAccessibility::attribute(AXElement e, std::string_view name) {
    using namespace std::string_literals;
    auto state = desktop.access();
    // The gate is told whether the process exists and has to refuse when it does not, because the
    // application branch below uses app without a null check.
    if (auto blocked = state->accessibility.gate(e, name, state->apps.findApp(e.pid) != nullptr)) return std::unexpected(*blocked);
    const SimDesktop::App* app = state->apps.findApp(e.pid);
    if (e.isApplication()) {
        std::vector<AXElement> windows;
        // Only windows on layer 0 are listed, in the order the desktop holds them; the app's
        // windows on other layers stay out of the answer.
        for (const SimDesktop::Window& w : state->apps.windows)
            if (w.pid == e.pid && w.layer == 0) windows.push_back(AXTree::element(e.pid, w.number, AXTree::Part::window));
        if (name == ax::role) return AXValue("AXApplication"s);
        if (name == ax::title) return AXValue(app->name);
        if (name == ax::windows || name == ax::children) return AXValue(windows);
        if (name == ax::frontmost) return AXValue(state->apps.frontmost == e.pid);
        if (name == "AXHidden") return AXValue(app->hidden);
        // Focused and main window are the same here. An app without one answers noValue, which
        // says the attribute is known but empty, whereas attributeUnsupported below says the
        // element has no such attribute.
        if (name == ax::focusedWindow || name == ax::mainWindow) {
            auto main = state->apps.mainWindow(e.pid);
            if (!main) return std::unexpected(AXError::noValue);
            return AXValue(AXTree::element(e.pid, *main, AXTree::Part::window));
        }
        if (name == ax::subrole || name == ax::description) return std::unexpected(AXError::noValue);
        return std::unexpected(AXError::attributeUnsupported);
    }
    // The element may be out of date: its window may be gone, its number may belong to another
    // process, or its tab or button may no longer be there. All three give invalidUIElement.
    const SimDesktop::Window* w = state->apps.findWindow(AXTree::numberOf(e));
    if (!w || w->pid != e.pid || !AXTree::exists(*w, AXTree::partOf(e), AXTree::indexOf(e))) return std::unexpected(AXError::invalidUIElement);
    return AXTree::attribute(*w, AXTree::partOf(e), AXTree::indexOf(e), name, state->apps.mainWindow(e.pid) == w->number);
}

// An application element takes only frontmost; a window takes minimized, main, fullScreen,
// position and size, and its buttons and tabs take nothing. A value of the wrong type is refused
// before anything changes.
AXError SimAccessibility::setAttribute(AXElement e, std::string_view name, const AXValue& value) {
    auto state = desktop.access();
    state->record.record(SimDesktop::CallKind::setAttribute, e.pid, e, std::string(name), value);
    if (auto blocked = state->accessibility.gate(e, name, state->apps.findApp(e.pid) != nullptr)) return *blocked;
    if (e.isApplication()) {
        if (name != ax::frontmost) return AXError::attributeUnsupported;
        const bool* on = std::get_if<bool>(&value);
        if (!on) return AXError::illegalArgument;
        // Setting false succeeds and does nothing, since no other app is named that could come
        // forward instead.
        if (*on) state->activate(e.pid);
        return AXError::success;
    }
    SimDesktop::Window* w = state->apps.findWindow(AXTree::numberOf(e));
    if (!w || w->pid != e.pid || !AXTree::exists(*w, AXTree::partOf(e), AXTree::indexOf(e))) return AXError::invalidUIElement;
    if (AXTree::partOf(e) != AXTree::Part::window) return AXError::attributeUnsupported;
    // Copied out because the rotation below moves windows within the list, after which w may point
    // at a different one.
    std::uint32_t number = w->number;
    if (name == ax::minimized || name == ax::main || name == ax::fullScreen) {
        const bool* on = std::get_if<bool>(&value);
        if (!on) return AXError::illegalArgument;
        if (name == ax::minimized) {
            // Setting the state the window already has succeeds without a note or a focus refresh.
            if (w->minimized != *on) {
                w->minimized = *on;
                state->record.note(fmt::format("{} window {} of {}", *on ? "Minimized" : "Restored", number, state->apps.appName(e.pid)));
                state->refreshFocus();
            }
        } else if (name == ax::fullScreen) {
            w->fullScreen = *on;
        } else if (*on) {
            // The window goes in front of its app's other windows, where the app's front window was.
            auto& list = state->apps.windows;
            auto target = std::find_if(list.begin(), list.end(), [&](const SimDesktop::Window& x) { return x.number == number; });
            auto first = std::find_if(list.begin(), list.end(), [&](const SimDesktop::Window& x) { return x.pid == e.pid; });
            // The other windows keep their order: with A1, B1, A2 in the list, making A2 main
            // gives A2, A1, B1. When the window is already its app's first, nothing moves.
            if (first < target) std::rotate(first, target, target + 1);
            state->refreshFocus();
        }
        return AXError::success;
    }
    if (name == ax::position) {
        const Point* point = std::get_if<Point>(&value);
        if (!point) return AXError::illegalArgument;
        // Stored as given, with no fitting to a screen; the size is left alone, as the origin is
        // when the size is set.
        w->frame.origin = *point;
        return AXError::success;
    }
    if (name == ax::size) {
        const Size* size = std::get_if<Size>(&value);
        if (!size) return AXError::illegalArgument;
        w->frame.size = *size;
        return AXError::success;
    }
    return AXError::attributeUnsupported;
}

AXError SimAccessibility::perform(AXElement e, std::string_view action) {
    auto state = desktop.access();
    state->record.record(SimDesktop::CallKind::perform, e.pid, e, std::string(action));
    if (auto blocked = state->accessibility.gate(e, action, state->apps.findApp(e.pid) != nullptr)) return *blocked;
    // The application element passes the gate but has no action of its own.
    if (e.isApplication()) return AXError::actionUnsupported;
    SimDesktop::Window* w = state->apps.findWindow(AXTree::numberOf(e));
    if (!w || w->pid != e.pid || !AXTree::exists(*w, AXTree::partOf(e), AXTree::indexOf(e))) return AXError::invalidUIElement;
    AXTree::Part part = AXTree::partOf(e);
    std::size_t index = AXTree::indexOf(e);
    // Raising any part other than the window itself falls through to the press test and ends as
    // unsupported.
    if (action == ax::raise && part == AXTree::Part::window) {
        state->raise(w->number);
        return AXError::success;
    }
    if (action != ax::press) return AXError::actionUnsupported;
    // Each case returns at once, because closing can take away the window that w points to.
    switch (part) {
    case AXTree::Part::closeButton: state->closeWindow(w->number); return AXError::success;
    case AXTree::Part::tab: state->selectTab(*w, int(index)); return AXError::success;
    case AXTree::Part::tabCloseButton: state->closeTab(*w, int(index)); return AXError::success;
    case AXTree::Part::pageRadio:
        // The index is used without a range check of its own and relies on AXTree::exists having
        // accepted it above.
        state->record.note(fmt::format("Pressed “{}” in the page of window {} of {}", w->pageRadioButtons[index], w->number,
                                state->apps.appName(e.pid)));
        return AXError::success;
    default: return AXError::actionUnsupported;
    }
}

// Needs a running app but no trust; a missing trust shows only when a notification is added.
std::expected<std::unique_ptr<Accessibility::Observer>, AXError> SimAccessibility::makeObserver(int pid,
                                                                                                ObserverCallback callback) {
    auto state = desktop.access();
    if (!state->apps.findApp(pid)) return std::unexpected(AXError::cannotComplete);
    auto observer = std::make_shared<DesktopAccessibility::ObserverState>();
    observer->pid = pid;
    observer->callback = std::move(callback);
    // The desktop gets its reference first, since the line below moves the pointer into the
    // observer handed back.
    state->accessibility.observers.push_back(observer);
    return std::unique_ptr<Accessibility::Observer>(std::make_unique<SimObserver>(desktop, std::move(observer)));
}

}  // namespace norvale::sim
