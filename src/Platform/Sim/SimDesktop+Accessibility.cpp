// The accessibility tree, derived from the desktop's windows:
//
//   application (AXApplication)
//     window (AXWindow, AXStandardWindow)
//       close button (AXButton, AXCloseButton)              when the window has one
//       group x tabStripDepth (AXGroup)                     extra nesting some browsers have
//         toolbar (AXToolbar)                               browser windows
//           tab group (AXTabGroup)
//             tab (AXRadioButton, AXTabButton)              one per tab, titled
//               close tab button (AXButton, AXCloseButton)
//       group (AXGroup)                                     browser windows and pages with radio buttons
//         web area (AXWebArea)
//           radio button (AXRadioButton)                    inside the page: never a tab
//
// An element's node packs the window number (high 32 bits), the part (8 bits) and an index (24 bits);
// node 0 is the application. Elements are resolved afresh at each call, so one whose window or tab has
// gone answers `invalidUIElement`.

#include "Platform/Sim/SimDesktop+State.h"

#include <fmt/format.h>

#include <algorithm>

namespace norvale::sim {

namespace {

enum class Part : std::uint64_t {
    window = 0,
    closeButton = 1,
    nestGroup = 2,
    toolbar = 3,
    tabGroup = 4,
    tab = 5,
    tabCloseButton = 6,
    webGroup = 7,
    webArea = 8,
    pageRadio = 9,
};

constexpr double defaultTimeout = 6.0;

AXElement element(int pid, std::uint32_t number, Part part, std::size_t index = 0) {
    return AXElement{pid, (std::uint64_t(number) << 32) | (std::uint64_t(part) << 24) | (std::uint64_t(index) & 0xffffff)};
}
std::uint32_t numberOf(AXElement e) { return std::uint32_t(e.node >> 32); }
Part partOf(AXElement e) { return Part((e.node >> 24) & 0xff); }
std::size_t indexOf(AXElement e) { return std::size_t(e.node & 0xffffff); }

bool hasWebArea(const SimDesktop::Window& w) { return w.tabs || !w.pageRadioButtons.empty(); }

// Whether the part exists in the window as it is now.
bool exists(const SimDesktop::Window& w, Part part, std::size_t index) {
    switch (part) {
    case Part::window: return index == 0;
    case Part::closeButton: return w.hasCloseButton;
    case Part::nestGroup: return w.tabs && index < std::size_t(std::max(w.tabStripDepth, 0));
    case Part::toolbar:
    case Part::tabGroup: return w.tabs.has_value();
    case Part::tab: return w.tabs && index < w.tabs->titles.size();
    case Part::tabCloseButton: return w.tabs && w.tabsHaveCloseButtons && index < w.tabs->titles.size();
    case Part::webGroup:
    case Part::webArea: return hasWebArea(w);
    case Part::pageRadio: return index < w.pageRadioButtons.size();
    }
    return false;
}

std::vector<AXElement> childrenOf(const SimDesktop::Window& w, Part part, std::size_t index) {
    int pid = w.pid;
    std::uint32_t n = w.number;
    std::vector<AXElement> children;
    auto stripHead = [&] {
        return w.tabStripDepth > 0 ? element(pid, n, Part::nestGroup, 0) : element(pid, n, Part::toolbar);
    };
    switch (part) {
    case Part::window:
        if (w.hasCloseButton) children.push_back(element(pid, n, Part::closeButton));
        if (w.tabs) children.push_back(stripHead());
        if (hasWebArea(w)) children.push_back(element(pid, n, Part::webGroup));
        break;
    case Part::nestGroup:
        children.push_back(index + 1 < std::size_t(w.tabStripDepth) ? element(pid, n, Part::nestGroup, index + 1)
                                                                    : element(pid, n, Part::toolbar));
        break;
    case Part::toolbar: children.push_back(element(pid, n, Part::tabGroup)); break;
    case Part::tabGroup:
        for (std::size_t i = 0; i < w.tabs->titles.size(); ++i) children.push_back(element(pid, n, Part::tab, i));
        break;
    case Part::tab:
        if (w.tabsHaveCloseButtons) children.push_back(element(pid, n, Part::tabCloseButton, index));
        break;
    case Part::webGroup: children.push_back(element(pid, n, Part::webArea)); break;
    case Part::webArea:
        for (std::size_t i = 0; i < w.pageRadioButtons.size(); ++i)
            children.push_back(element(pid, n, Part::pageRadio, i));
        break;
    case Part::closeButton:
    case Part::tabCloseButton:
    case Part::pageRadio: break;
    }
    return children;
}

using Result = std::expected<AXValue, AXError>;

Result windowPartAttribute(const SimDesktop::Window& w, Part part, std::size_t index, std::string_view name,
                           bool isMain) {
    using namespace std::string_literals;
    if (name == ax::children) return AXValue(childrenOf(w, part, index));
    switch (part) {
    case Part::window:
        if (name == ax::role) return AXValue("AXWindow"s);
        if (name == ax::subrole) return AXValue(w.subrole);
        if (name == ax::title) return AXValue(w.title);
        if (name == ax::position) return AXValue(w.frame.origin);
        if (name == ax::size) return AXValue(w.frame.size);
        if (name == ax::minimized) return AXValue(w.minimized);
        if (name == ax::fullScreen) return AXValue(w.fullScreen);
        if (name == ax::main) return AXValue(isMain);
        if (name == ax::closeButton) {
            if (!w.hasCloseButton) return std::unexpected(AXError::noValue);
            return AXValue(element(w.pid, w.number, Part::closeButton));
        }
        if (name == ax::description) return std::unexpected(AXError::noValue);
        break;
    case Part::closeButton:
    case Part::tabCloseButton:
        if (name == ax::role) return AXValue("AXButton"s);
        if (name == ax::subrole) return AXValue("AXCloseButton"s);
        if (name == ax::description) return AXValue(part == Part::closeButton ? "close button"s : "Close Tab"s);
        if (name == ax::title) return std::unexpected(AXError::noValue);
        break;
    case Part::nestGroup:
    case Part::webGroup:
        if (name == ax::role) return AXValue("AXGroup"s);
        if (name == ax::subrole || name == ax::title || name == ax::description) return std::unexpected(AXError::noValue);
        break;
    case Part::toolbar:
        if (name == ax::role) return AXValue("AXToolbar"s);
        if (name == ax::subrole || name == ax::title || name == ax::description) return std::unexpected(AXError::noValue);
        break;
    case Part::tabGroup:
        if (name == ax::role) return AXValue("AXTabGroup"s);
        if (name == ax::subrole || name == ax::title || name == ax::description) return std::unexpected(AXError::noValue);
        break;
    case Part::tab:
        if (name == ax::role) return AXValue("AXRadioButton"s);
        if (name == ax::subrole) return AXValue("AXTabButton"s);
        if (name == ax::title) return AXValue(w.tabs->titles[index]);
        if (name == ax::description) return AXValue(""s);
        if (name == "AXValue") return AXValue(int(index) == w.tabs->selected);
        break;
    case Part::webArea:
        if (name == ax::role) return AXValue("AXWebArea"s);
        if (name == ax::title) return AXValue(w.title);
        if (name == ax::subrole || name == ax::description) return std::unexpected(AXError::noValue);
        break;
    case Part::pageRadio:
        if (name == ax::role) return AXValue("AXRadioButton"s);
        if (name == ax::title) return AXValue(w.pageRadioButtons[index]);
        if (name == ax::subrole) return std::unexpected(AXError::noValue);
        if (name == ax::description) return AXValue(""s);
        break;
    }
    return std::unexpected(AXError::attributeUnsupported);
}

// Receives notifications for one app until it is destroyed.
class SimObserver final : public Accessibility::Observer {
public:
    using State = SimDesktop::State;
    SimObserver(std::recursive_mutex& mutex, SimDesktop::State& state, std::shared_ptr<State::ObserverState> observer)
        : mutex(mutex), state(state), observer(std::move(observer)) {}

    AXError add(AXElement element, std::string_view notification) override {
        std::lock_guard lock(mutex);
        if (!state.trusted) return AXError::apiDisabled;
        if (element.pid != observer->pid) return AXError::illegalArgument;
        if (!state.findApp(element.pid)) return AXError::invalidUIElement;
        auto& list = observer->registrations;
        auto it = std::find_if(list.begin(), list.end(),
                               [&](const auto& r) { return r.first == element && r.second == notification; });
        if (it != list.end()) return AXError::notificationAlreadyRegistered;
        list.emplace_back(element, std::string(notification));
        return AXError::success;
    }

    AXError remove(AXElement element, std::string_view notification) override {
        std::lock_guard lock(mutex);
        auto& list = observer->registrations;
        auto it = std::find_if(list.begin(), list.end(),
                               [&](const auto& r) { return r.first == element && r.second == notification; });
        if (it == list.end()) return AXError::notificationNotRegistered;
        list.erase(it);
        return AXError::success;
    }

private:
    std::recursive_mutex& mutex;
    SimDesktop::State& state;
    std::shared_ptr<State::ObserverState> observer;
};

// What stands between a call and its answer: trust, the app being there, injected delays and errors.
std::optional<AXError> gate(const SimDesktop::State& state, AXElement element, std::string_view name) {
    if (!state.trusted) return AXError::apiDisabled;
    if (!state.findApp(element.pid)) return AXError::cannotComplete;
    auto lookup = [&](const auto& map, std::string_view key) {
        return map.find(SimDesktop::State::AttributeKey{element.pid, element.node, std::string(key)});
    };
    double delay = 0;
    if (auto it = lookup(state.delays, name); it != state.delays.end()) delay = std::max(delay, it->second);
    if (auto it = lookup(state.delays, ""); it != state.delays.end()) delay = std::max(delay, it->second);
    if (auto it = state.appDelays.find(element.pid); it != state.appDelays.end()) delay = std::max(delay, it->second);
    auto timeout = state.timeouts.find({element.pid, element.node});
    double limit = timeout == state.timeouts.end() ? defaultTimeout : timeout->second;
    if (delay > limit) return AXError::cannotComplete;
    if (auto it = lookup(state.errors, name); it != state.errors.end()) return it->second;
    if (auto it = lookup(state.errors, ""); it != state.errors.end()) return it->second;
    return std::nullopt;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Handles for tests

AXElement SimDesktop::applicationElement(int pid) const { return AXElement{pid, 0}; }

AXElement SimDesktop::windowElement(std::uint32_t number) const {
    std::lock_guard lock(mutex);
    const Window* w = state->findWindow(number);
    return element(w ? w->pid : 0, number, Part::window);
}
AXElement SimDesktop::closeButtonElement(std::uint32_t number) const {
    std::lock_guard lock(mutex);
    const Window* w = state->findWindow(number);
    return element(w ? w->pid : 0, number, Part::closeButton);
}
AXElement SimDesktop::tabElement(std::uint32_t number, int index) const {
    std::lock_guard lock(mutex);
    const Window* w = state->findWindow(number);
    return element(w ? w->pid : 0, number, Part::tab, std::size_t(std::max(index, 0)));
}
AXElement SimDesktop::tabCloseButtonElement(std::uint32_t number, int index) const {
    std::lock_guard lock(mutex);
    const Window* w = state->findWindow(number);
    return element(w ? w->pid : 0, number, Part::tabCloseButton, std::size_t(std::max(index, 0)));
}

void SimDesktop::setTrusted(bool trusted) {
    std::lock_guard lock(mutex);
    state->trusted = trusted;
}
bool SimDesktop::trusted() const {
    std::lock_guard lock(mutex);
    return state->trusted;
}
bool SimDesktop::trustPromptShown() const {
    std::lock_guard lock(mutex);
    return state->promptShown;
}
void SimDesktop::setDelay(AXElement e, std::string attribute, double seconds) {
    std::lock_guard lock(mutex);
    state->delays[{e.pid, e.node, std::move(attribute)}] = seconds;
}
void SimDesktop::setError(AXElement e, std::string attribute, AXError error) {
    std::lock_guard lock(mutex);
    State::AttributeKey key{e.pid, e.node, std::move(attribute)};
    if (error == AXError::success)
        state->errors.erase(key);
    else
        state->errors[key] = error;
}
void SimDesktop::setAppResponseDelay(int pid, double seconds) {
    std::lock_guard lock(mutex);
    state->appDelays[pid] = seconds;
}
double SimDesktop::messagingTimeout(AXElement e) const {
    std::lock_guard lock(mutex);
    auto it = state->timeouts.find({e.pid, e.node});
    return it == state->timeouts.end() ? defaultTimeout : it->second;
}

// ---------------------------------------------------------------------------------------------------
// The service

bool SimDesktop::isProcessTrustedWithPrompt(bool prompt) {
    std::lock_guard lock(mutex);
    if (prompt && !state->trusted) {
        state->promptShown = true;
        state->record(CallKind::trustPrompt);
        state->note("Asked the user to allow Norvale to use accessibility");
    }
    return state->trusted;
}

AXError SimDesktop::setMessagingTimeout(AXElement e, float seconds) {
    std::lock_guard lock(mutex);
    if (!(seconds >= 0)) return AXError::illegalArgument;
    if (seconds == 0)
        state->timeouts.erase({e.pid, e.node});
    else
        state->timeouts[{e.pid, e.node}] = double(seconds);
    return AXError::success;
}

std::expected<AXValue, AXError> SimDesktop::attribute(AXElement e, std::string_view name) {
    using namespace std::string_literals;
    std::lock_guard lock(mutex);
    if (auto blocked = gate(*state, e, name)) return std::unexpected(*blocked);
    const App* app = state->findApp(e.pid);
    if (e.isApplication()) {
        std::vector<AXElement> windows;
        for (const Window& w : state->windows)
            if (w.pid == e.pid && w.layer == 0) windows.push_back(element(e.pid, w.number, Part::window));
        if (name == ax::role) return AXValue("AXApplication"s);
        if (name == ax::title) return AXValue(app->name);
        if (name == ax::windows || name == ax::children) return AXValue(windows);
        if (name == ax::frontmost) return AXValue(state->frontmost == e.pid);
        if (name == "AXHidden") return AXValue(app->hidden);
        if (name == ax::focusedWindow || name == ax::mainWindow) {
            auto main = state->mainWindow(e.pid);
            if (!main) return std::unexpected(AXError::noValue);
            return AXValue(element(e.pid, *main, Part::window));
        }
        if (name == ax::subrole || name == ax::description) return std::unexpected(AXError::noValue);
        return std::unexpected(AXError::attributeUnsupported);
    }
    const Window* w = state->findWindow(numberOf(e));
    if (!w || w->pid != e.pid || !exists(*w, partOf(e), indexOf(e))) return std::unexpected(AXError::invalidUIElement);
    return windowPartAttribute(*w, partOf(e), indexOf(e), name, state->mainWindow(e.pid) == w->number);
}

AXError SimDesktop::setAttribute(AXElement e, std::string_view name, const AXValue& value) {
    std::lock_guard lock(mutex);
    state->record(CallKind::setAttribute, e.pid, e, std::string(name), value);
    if (auto blocked = gate(*state, e, name)) return *blocked;
    if (e.isApplication()) {
        if (name != ax::frontmost) return AXError::attributeUnsupported;
        const bool* on = std::get_if<bool>(&value);
        if (!on) return AXError::illegalArgument;
        if (*on) state->activate(e.pid);
        return AXError::success;
    }
    Window* w = state->findWindow(numberOf(e));
    if (!w || w->pid != e.pid || !exists(*w, partOf(e), indexOf(e))) return AXError::invalidUIElement;
    if (partOf(e) != Part::window) return AXError::attributeUnsupported;
    std::uint32_t number = w->number;
    if (name == ax::minimized || name == ax::main || name == ax::fullScreen) {
        const bool* on = std::get_if<bool>(&value);
        if (!on) return AXError::illegalArgument;
        if (name == ax::minimized) {
            if (w->minimized != *on) {
                w->minimized = *on;
                state->note(fmt::format("{} window {} of {}", *on ? "Minimized" : "Restored", number, state->appName(e.pid)));
                state->refreshFocus();
            }
        } else if (name == ax::fullScreen) {
            w->fullScreen = *on;
        } else if (*on) {
            // The window goes in front of its app's other windows, where the app's front window was.
            auto& list = state->windows;
            auto target = std::find_if(list.begin(), list.end(), [&](const Window& x) { return x.number == number; });
            auto first = std::find_if(list.begin(), list.end(), [&](const Window& x) { return x.pid == e.pid; });
            if (first < target) std::rotate(first, target, target + 1);
            state->refreshFocus();
        }
        return AXError::success;
    }
    if (name == ax::position) {
        const Point* point = std::get_if<Point>(&value);
        if (!point) return AXError::illegalArgument;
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

AXError SimDesktop::perform(AXElement e, std::string_view action) {
    std::lock_guard lock(mutex);
    state->record(CallKind::perform, e.pid, e, std::string(action));
    if (auto blocked = gate(*state, e, action)) return *blocked;
    if (e.isApplication()) return AXError::actionUnsupported;
    Window* w = state->findWindow(numberOf(e));
    if (!w || w->pid != e.pid || !exists(*w, partOf(e), indexOf(e))) return AXError::invalidUIElement;
    Part part = partOf(e);
    std::size_t index = indexOf(e);
    if (action == ax::raise && part == Part::window) {
        state->raise(w->number);
        return AXError::success;
    }
    if (action != ax::press) return AXError::actionUnsupported;
    switch (part) {
    case Part::closeButton: state->closeWindow(w->number); return AXError::success;
    case Part::tab: state->selectTab(*w, int(index)); return AXError::success;
    case Part::tabCloseButton: state->closeTab(*w, int(index)); return AXError::success;
    case Part::pageRadio:
        state->note(fmt::format("Pressed “{}” in the page of window {} of {}", w->pageRadioButtons[index], w->number,
                                state->appName(e.pid)));
        return AXError::success;
    default: return AXError::actionUnsupported;
    }
}

std::expected<std::unique_ptr<Accessibility::Observer>, AXError> SimDesktop::makeObserver(
    int pid, Accessibility::ObserverCallback callback) {
    std::lock_guard lock(mutex);
    if (!state->findApp(pid)) return std::unexpected(AXError::cannotComplete);
    auto observer = std::make_shared<State::ObserverState>();
    observer->pid = pid;
    observer->callback = std::move(callback);
    state->observers.push_back(observer);
    return std::unique_ptr<Accessibility::Observer>(std::make_unique<SimObserver>(mutex, *state, std::move(observer)));
}

AXError SimDesktop::axGetWindow(AXElement e, std::uint32_t& number) const {
    std::lock_guard lock(mutex);
    if (!state->trusted) return AXError::apiDisabled;
    if (e.isApplication() || partOf(e) != Part::window) return AXError::illegalArgument;
    const Window* w = state->findWindow(numberOf(e));
    if (!w || w->pid != e.pid) return AXError::invalidUIElement;
    if (!w->reportsNumber) return AXError::failure;
    number = w->number;
    return AXError::success;
}

}  // namespace norvale::sim
