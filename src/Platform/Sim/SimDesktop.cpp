#include "Platform/Sim/SimDesktop.h"

#include "Foundation/Files.h"
#include "Foundation/Text.h"
#include "Platform/Sim/SimDesktop+State.h"
#include "Runtime/Log.h"
#include "Runtime/MainLoop.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>

namespace norvale::sim {

namespace {

// A plain square in a colour taken from the name, so that icons of different apps differ in a picture.
Image makeIcon(const std::string& name) {
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : name) hash = (hash ^ c) * 16777619u;
    Image image;
    image.width = 32;
    image.height = 32;
    image.argb.assign(32 * 32, 0xff000000u | (hash & 0x00ffffffu));
    image.name = name;
    return image;
}

std::string withoutExtension(std::string name) {
    auto dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

std::string schemeOf(std::string_view url) {
    auto colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return {};
    return text::lowercased(url.substr(0, colon));
}

OpenError noApplication() { return OpenError{-10814, "No application knows how to open this item."}; }
OpenError cannotOpen() { return OpenError{-10827, "The application can’t be opened."}; }

}  // namespace

// ---------------------------------------------------------------------------------------------------
// State helpers

SimDesktop::App* SimDesktop::State::findApp(int pid) {
    auto it = std::find_if(apps.begin(), apps.end(), [&](const App& app) { return app.pid == pid; });
    return it == apps.end() ? nullptr : &*it;
}
const SimDesktop::App* SimDesktop::State::findApp(int pid) const {
    return const_cast<State*>(this)->findApp(pid);
}
SimDesktop::Window* SimDesktop::State::findWindow(std::uint32_t number) {
    auto it = std::find_if(windows.begin(), windows.end(), [&](const Window& w) { return w.number == number; });
    return it == windows.end() ? nullptr : &*it;
}
const SimDesktop::Window* SimDesktop::State::findWindow(std::uint32_t number) const {
    return const_cast<State*>(this)->findWindow(number);
}
const SimDesktop::Bundle* SimDesktop::State::findBundle(std::string_view path) const {
    auto it = std::find_if(bundles.begin(), bundles.end(), [&](const Bundle& b) { return b.path == path; });
    return it == bundles.end() ? nullptr : &*it;
}
const SimDesktop::Bundle* SimDesktop::State::findBundleByIdentifier(std::string_view identifier) const {
    auto it = std::find_if(bundles.begin(), bundles.end(),
                           [&](const Bundle& b) { return b.info.identifier && *b.info.identifier == identifier; });
    return it == bundles.end() ? nullptr : &*it;
}

std::string SimDesktop::State::appName(int pid) const {
    const App* app = findApp(pid);
    if (!app) return fmt::format("process {}", pid);
    return app->name.empty() ? app->bundleIdentifier : app->name;
}

RunningApplication SimDesktop::State::running(const App& app) const {
    RunningApplication value;
    value.pid = app.pid;
    value.bundleIdentifier = app.bundleIdentifier;
    value.localizedName = app.name;
    value.bundlePath = app.bundlePath;
    value.policy = app.policy;
    value.hidden = app.hidden;
    value.terminated = false;
    return value;
}

void SimDesktop::State::note(std::string line) {
    journal.push_back(line);
    if (echo) echo(line);
}

void SimDesktop::State::record(Call call) { calls.push_back(std::move(call)); }

void SimDesktop::State::record(CallKind kind, int pid, AXElement element, std::string name, AXValue value,
                               std::uint32_t window, std::vector<std::string> arguments) {
    Call call;
    call.kind = kind;
    call.pid = pid;
    call.element = element;
    call.name = std::move(name);
    call.value = std::move(value);
    call.window = window;
    call.arguments = std::move(arguments);
    calls.push_back(std::move(call));
}

void SimDesktop::State::post(std::function<void()> job) {
    // Without a loop nobody can be listening yet; the notification has no one to reach.
    if (MainLoop::isInstalled()) MainLoop::current().post(std::move(job));
}

void SimDesktop::State::notifyWorkspace(WorkspaceEvent event, std::optional<RunningApplication> app) {
    std::vector<std::weak_ptr<WorkspaceObserver>> targets;
    std::erase_if(workspaceObservers, [](const auto& weak) { return weak.expired(); });
    for (const auto& weak : workspaceObservers)
        if (auto observer = weak.lock(); observer && observer->event == event) targets.push_back(weak);
    if (targets.empty()) return;
    WorkspaceNotification notification{event, std::move(app)};
    post([targets = std::move(targets), notification = std::move(notification)] {
        for (const auto& weak : targets)
            if (auto observer = weak.lock()) observer->handler(notification);
    });
}

void SimDesktop::State::notifyOwnActivation(bool becameActive) {
    auto& list = becameActive ? becomeActiveObservers : resignActiveObservers;
    std::erase_if(list, [](const auto& weak) { return weak.expired(); });
    if (list.empty()) return;
    post([targets = list] {
        for (const auto& weak : targets)
            if (auto handler = weak.lock()) (*handler)();
    });
}

void SimDesktop::State::notifyAccessibility(int pid, AXElement element, const std::string& name) {
    std::erase_if(observers, [](const auto& weak) { return weak.expired(); });
    std::vector<std::weak_ptr<ObserverState>> targets;
    for (const auto& weak : observers) {
        auto observer = weak.lock();
        if (!observer || observer->pid != pid) continue;
        bool wanted = std::any_of(observer->registrations.begin(), observer->registrations.end(), [&](const auto& r) {
            return r.second == name && (r.first.isApplication() || r.first == element);
        });
        if (wanted) targets.push_back(weak);
    }
    if (targets.empty()) return;
    post([targets = std::move(targets), element, name] {
        for (const auto& weak : targets)
            if (auto observer = weak.lock()) observer->callback(element, name);
    });
}

bool SimDesktop::State::activate(int pid) {
    App* app = findApp(pid);
    if (!app) return false;
    if (app->hidden) {
        app->hidden = false;
        notifyWorkspace(WorkspaceEvent::didUnhide, running(*app));
    }
    // Activation brings every window of the app forward, keeping their order among themselves.
    std::stable_partition(windows.begin(), windows.end(), [&](const Window& w) { return w.pid == pid; });
    int previous = frontmost;
    frontmost = pid;
    if (previous != pid) {
        note(fmt::format("Activated {}", appName(pid)));
        if (previous == ownPid) notifyOwnActivation(false);
        if (pid == ownPid) notifyOwnActivation(true);
        notifyWorkspace(WorkspaceEvent::didActivate, running(*app));
    }
    refreshFocus();
    return true;
}

void SimDesktop::State::passFrontmostOn(int leaving) {
    if (frontmost != leaving) return;
    frontmost = 0;
    for (const Window& window : windows) {
        const App* app = findApp(window.pid);
        if (app && app->pid != leaving && !app->hidden && app->policy == ActivationPolicy::regular) {
            activate(app->pid);
            return;
        }
    }
    for (const App& app : apps) {
        if (app.pid != leaving && !app.hidden && app.policy == ActivationPolicy::regular) {
            activate(app.pid);
            return;
        }
    }
    if (leaving == ownPid) notifyOwnActivation(false);
}

void SimDesktop::State::removeApp(int pid) {
    App* app = findApp(pid);
    if (!app) return;
    RunningApplication gone = running(*app);
    gone.terminated = true;
    std::erase_if(windows, [&](const Window& w) { return w.pid == pid; });
    std::erase_if(apps, [&](const App& a) { return a.pid == pid; });
    lastMainWindow.erase(pid);
    note(fmt::format("{} quit", gone.localizedName.empty() ? gone.bundleIdentifier : gone.localizedName));
    notifyWorkspace(WorkspaceEvent::didTerminate, gone);
    passFrontmostOn(pid);
}

std::optional<std::uint32_t> SimDesktop::State::mainWindow(int pid) const {
    for (const Window& window : windows)
        if (window.pid == pid && !window.minimized && window.layer == 0) return window.number;
    return std::nullopt;
}

void SimDesktop::State::refreshFocus() {
    for (const App& app : apps) {
        auto now = mainWindow(app.pid);
        auto [it, inserted] = lastMainWindow.try_emplace(app.pid, now);
        if (!inserted && it->second == now) continue;
        bool hadBefore = !inserted;
        it->second = now;
        if (!hadBefore && !now) continue;
        AXElement element = now ? AXElement{app.pid, std::uint64_t(*now) << 32} : AXElement{app.pid, 0};
        notifyAccessibility(app.pid, element, ax::mainWindowChanged);
        notifyAccessibility(app.pid, element, ax::focusedWindowChanged);
    }
}

void SimDesktop::State::selectTab(Window& window, int index) {
    if (!window.tabs || index < 0 || index >= int(window.tabs->titles.size())) return;
    window.tabs->selected = index;
    std::string title = window.tabs->titles[std::size_t(index)];
    note(fmt::format("Selected tab {} “{}” in window {} of {}", index + 1, title, window.number, appName(window.pid)));
    if (window.title != title) {
        window.title = title;
        notifyAccessibility(window.pid, AXElement{window.pid, std::uint64_t(window.number) << 32}, ax::titleChanged);
    }
    if (tabStripListener) tabStripListener(window.number, window.tabs);
}

void SimDesktop::State::closeTab(Window& window, int index) {
    if (!window.tabs || index < 0 || index >= int(window.tabs->titles.size())) return;
    auto& tabs = *window.tabs;
    note(fmt::format("Closed tab {} “{}” in window {} of {}", index + 1, tabs.titles[std::size_t(index)],
                     window.number, appName(window.pid)));
    tabs.titles.erase(tabs.titles.begin() + index);
    if (tabs.titles.empty()) {
        std::uint32_t number = window.number;
        if (tabStripListener) tabStripListener(number, window.tabs);
        closeWindow(number);
        return;
    }
    int selected = tabs.selected;
    if (index < selected || selected >= int(tabs.titles.size())) --selected;
    tabs.selected = std::max(selected, 0);
    std::string title = tabs.titles[std::size_t(tabs.selected)];
    if (window.title != title) {
        window.title = title;
        notifyAccessibility(window.pid, AXElement{window.pid, std::uint64_t(window.number) << 32}, ax::titleChanged);
    }
    if (tabStripListener) tabStripListener(window.number, window.tabs);
}

void SimDesktop::State::closeWindow(std::uint32_t number) {
    const Window* window = findWindow(number);
    if (!window) return;
    note(fmt::format("Closed window {} of {}", number, appName(window->pid)));
    std::erase_if(windows, [&](const Window& w) { return w.number == number; });
    refreshFocus();
}

void SimDesktop::State::raise(std::uint32_t number) {
    auto it = std::find_if(windows.begin(), windows.end(), [&](const Window& w) { return w.number == number; });
    if (it == windows.end()) return;
    std::rotate(windows.begin(), it, it + 1);
    note(fmt::format("Raised window {} of {}", number, appName(windows.front().pid)));
    refreshFocus();
}

int SimDesktop::State::launch(const Bundle& bundle) {
    App app;
    app.pid = nextPid++;
    app.bundleIdentifier = bundle.info.identifier.value_or("");
    app.name = bundle.info.displayName.value_or(bundle.info.name.value_or(withoutExtension(std::string(files::lastComponent(bundle.path)))));
    app.bundlePath = bundle.path;
    app.icon = bundle.icon;
    apps.push_back(app);
    note(fmt::format("Launched {}", app.name));
    notifyWorkspace(WorkspaceEvent::didLaunch, running(app));
    return app.pid;
}

std::expected<int, OpenError> SimDesktop::State::open(const std::vector<std::string>& urls,
                                                      std::string_view applicationPath,
                                                      const OpenConfiguration& configuration) {
    if (openError) return std::unexpected(*openError);
    const Bundle* bundle = findBundle(applicationPath);
    int pid = 0;
    for (const App& app : apps)
        if (app.bundlePath == applicationPath) pid = app.pid;
    if (!bundle && pid == 0) return std::unexpected(cannotOpen());
    if (pid == 0) pid = launch(*bundle);
    if (configuration.activates) activate(pid);
    std::string identifier = findApp(pid)->bundleIdentifier;
    for (const std::string& url : urls) {
        note(fmt::format("Opened {} in {}", url, appName(pid)));
        if (urlOpenListener) urlOpenListener(identifier, url);
    }
    return pid;
}

// ---------------------------------------------------------------------------------------------------
// Construction

SimDesktop::SimDesktop() : state(std::make_unique<State>()) {
    state->screens.push_back(Screen{Rect{{0, 0}, {1512, 982}}, Rect{{0, 0}, {1512, 949}}, 2});
    state->pointer = Point{756, 491};
    App own;
    own.pid = 100;
    own.bundleIdentifier = kBundleIdentifier;
    own.name = "Norvale";
    own.bundlePath = "/Applications/Norvale.app";
    own.policy = ActivationPolicy::accessory;
    state->ownPid = own.pid;
    state->apps.push_back(own);
    Bundle bundle;
    bundle.path = own.bundlePath;
    bundle.info.path = own.bundlePath;
    bundle.info.identifier = own.bundleIdentifier;
    bundle.info.name = own.name;
    state->bundles.push_back(bundle);
}

SimDesktop::~SimDesktop() = default;

// ---------------------------------------------------------------------------------------------------
// Screens

void SimDesktop::setScreens(std::vector<Screen> screens) {
    std::lock_guard lock(mutex);
    state->screens = std::move(screens);
    state->mainScreen = 0;
}
std::vector<Screen> SimDesktop::screens() const {
    std::lock_guard lock(mutex);
    return state->screens;
}
void SimDesktop::setMainScreen(std::size_t index) {
    std::lock_guard lock(mutex);
    state->mainScreen = index;
}
std::optional<Screen> SimDesktop::mainScreen() const {
    std::lock_guard lock(mutex);
    if (state->screens.empty()) return std::nullopt;
    return state->screens[std::min(state->mainScreen, state->screens.size() - 1)];
}
void SimDesktop::setPointer(Point location) {
    std::lock_guard lock(mutex);
    state->pointer = location;
}
Point SimDesktop::pointer() const {
    std::lock_guard lock(mutex);
    return state->pointer;
}
void SimDesktop::setReduceMotion(bool on) {
    std::lock_guard lock(mutex);
    state->reduceMotion = on;
}
bool SimDesktop::reduceMotion() const {
    std::lock_guard lock(mutex);
    return state->reduceMotion;
}
void SimDesktop::setSystemAppearance(Appearance appearance) {
    std::lock_guard lock(mutex);
    state->systemAppearance = appearance;
}
Appearance SimDesktop::systemAppearance() const {
    std::lock_guard lock(mutex);
    return state->systemAppearance;
}

// ---------------------------------------------------------------------------------------------------
// Apps

int SimDesktop::ownPid() const {
    std::lock_guard lock(mutex);
    return state->ownPid;
}

void SimDesktop::addBundle(Bundle bundle) {
    std::lock_guard lock(mutex);
    bundle.info.path = bundle.path;
    auto it = std::find_if(state->bundles.begin(), state->bundles.end(),
                           [&](const Bundle& b) { return b.path == bundle.path; });
    if (it != state->bundles.end())
        *it = std::move(bundle);
    else
        state->bundles.push_back(std::move(bundle));
}

std::optional<SimDesktop::Bundle> SimDesktop::bundle(std::string_view path) const {
    std::lock_guard lock(mutex);
    const Bundle* found = state->findBundle(path);
    if (!found) return std::nullopt;
    return *found;
}

std::vector<SimDesktop::Bundle> SimDesktop::bundles() const {
    std::lock_guard lock(mutex);
    auto list = state->bundles;
    std::sort(list.begin(), list.end(), [](const Bundle& a, const Bundle& b) { return a.path < b.path; });
    return list;
}

int SimDesktop::addApp(App app) {
    std::lock_guard lock(mutex);
    if (app.pid == 0 || state->findApp(app.pid)) app.pid = state->nextPid++;
    state->nextPid = std::max(state->nextPid, app.pid + 1);
    int pid = app.pid;
    state->apps.push_back(std::move(app));
    state->note(fmt::format("Launched {}", state->appName(pid)));
    state->notifyWorkspace(WorkspaceEvent::didLaunch, state->running(*state->findApp(pid)));
    return pid;
}

std::optional<SimDesktop::App> SimDesktop::app(int pid) const {
    std::lock_guard lock(mutex);
    const App* found = state->findApp(pid);
    if (!found) return std::nullopt;
    return *found;
}

std::vector<SimDesktop::App> SimDesktop::apps() const {
    std::lock_guard lock(mutex);
    return state->apps;
}

std::optional<RunningApplication> SimDesktop::runningApplication(int pid) const {
    std::lock_guard lock(mutex);
    const App* found = state->findApp(pid);
    if (!found) return std::nullopt;
    return state->running(*found);
}

std::vector<RunningApplication> SimDesktop::runningApplications() const {
    std::lock_guard lock(mutex);
    std::vector<RunningApplication> list;
    for (const App& app : state->apps) list.push_back(state->running(app));
    return list;
}

int SimDesktop::frontmostPid() const {
    std::lock_guard lock(mutex);
    return state->frontmost;
}

bool SimDesktop::activate(int pid) {
    std::lock_guard lock(mutex);
    return state->activate(pid);
}

bool SimDesktop::hide(int pid) {
    std::lock_guard lock(mutex);
    App* app = state->findApp(pid);
    if (!app) return false;
    if (app->hidden) return true;
    app->hidden = true;
    state->note(fmt::format("Hid {}", state->appName(pid)));
    state->notifyWorkspace(WorkspaceEvent::didHide, state->running(*app));
    state->passFrontmostOn(pid);
    return true;
}

bool SimDesktop::unhide(int pid) {
    std::lock_guard lock(mutex);
    App* app = state->findApp(pid);
    if (!app) return false;
    if (!app->hidden) return true;
    app->hidden = false;
    state->note(fmt::format("Showed {}", state->appName(pid)));
    state->notifyWorkspace(WorkspaceEvent::didUnhide, state->running(*app));
    return true;
}

void SimDesktop::quit(int pid) {
    std::lock_guard lock(mutex);
    state->removeApp(pid);
}

bool SimDesktop::requestTerminate(int pid) {
    std::lock_guard lock(mutex);
    App* app = state->findApp(pid);
    if (!app) return false;
    if (app->refusesToQuit) {
        state->note(fmt::format("{} was asked to quit and stayed", state->appName(pid)));
        return true;
    }
    state->removeApp(pid);
    return true;
}

void SimDesktop::setRefusesToQuit(int pid, bool refuses) {
    std::lock_guard lock(mutex);
    if (App* app = state->findApp(pid)) app->refusesToQuit = refuses;
}

void SimDesktop::sleep() {
    std::lock_guard lock(mutex);
    state->note("The Mac went to sleep");
    state->notifyWorkspace(WorkspaceEvent::willSleep, std::nullopt);
}

void SimDesktop::wake() {
    std::lock_guard lock(mutex);
    state->note("The Mac woke");
    state->notifyWorkspace(WorkspaceEvent::didWake, std::nullopt);
}

std::expected<int, OpenError> SimDesktop::openApplication(std::string_view path, const OpenConfiguration& configuration) {
    std::lock_guard lock(mutex);
    state->record(CallKind::openApplication, 0, AXElement{}, std::string(path), AXValue{}, 0, configuration.arguments);
    return state->open({}, path, configuration);
}

std::expected<int, OpenError> SimDesktop::openURLs(const std::vector<std::string>& urls, std::string_view applicationPath,
                                                   const OpenConfiguration& configuration) {
    std::lock_guard lock(mutex);
    for (const auto& url : urls) state->record(CallKind::openURL, 0, AXElement{}, url);
    return state->open(urls, applicationPath, configuration);
}

std::expected<int, OpenError> SimDesktop::openURL(std::string_view url) {
    std::lock_guard lock(mutex);
    state->record(CallKind::openURL, 0, AXElement{}, std::string(url));
    if (state->openError) return std::unexpected(*state->openError);
    auto paths = handlers(url);
    if (paths.empty()) return std::unexpected(noApplication());
    return state->open({std::string(url)}, paths.front(), OpenConfiguration{});
}

void SimDesktop::setDefaultHandler(std::string scheme, std::string bundleIdentifier) {
    std::lock_guard lock(mutex);
    state->defaultHandlers[text::lowercased(scheme)] = std::move(bundleIdentifier);
}

std::vector<std::string> SimDesktop::handlers(std::string_view url) const {
    std::lock_guard lock(mutex);
    std::string scheme = schemeOf(url);
    std::vector<std::string> paths;
    if (scheme.empty()) return paths;
    if (auto it = state->defaultHandlers.find(scheme); it != state->defaultHandlers.end())
        if (const Bundle* bundle = state->findBundleByIdentifier(it->second)) paths.push_back(bundle->path);
    std::vector<Bundle> sorted = state->bundles;
    std::sort(sorted.begin(), sorted.end(), [](const Bundle& a, const Bundle& b) { return a.path < b.path; });
    for (const Bundle& bundle : sorted) {
        bool claims = std::any_of(bundle.info.urlTypes.begin(), bundle.info.urlTypes.end(), [&](const URLType& type) {
            return std::any_of(type.schemes.begin(), type.schemes.end(),
                               [&](const std::string& s) { return text::lowercased(s) == scheme; });
        });
        if (claims && std::find(paths.begin(), paths.end(), bundle.path) == paths.end()) paths.push_back(bundle.path);
    }
    return paths;
}

void SimDesktop::setOpenError(std::optional<OpenError> error) {
    std::lock_guard lock(mutex);
    state->openError = std::move(error);
}

void SimDesktop::setURLOpenListener(std::function<void(const std::string&, const std::string&)> listener) {
    std::lock_guard lock(mutex);
    state->urlOpenListener = std::move(listener);
}

Image SimDesktop::icon(std::string_view path) const {
    std::lock_guard lock(mutex);
    if (const Bundle* bundle = state->findBundle(path)) {
        if (bundle->icon) return *bundle->icon;
        return makeIcon(bundle->info.identifier.value_or(bundle->path));
    }
    std::error_code error;
    return makeIcon(std::filesystem::is_directory(std::filesystem::path(path), error) ? "folder" : "document");
}

std::optional<Image> SimDesktop::appIcon(int pid) const {
    std::lock_guard lock(mutex);
    const App* app = state->findApp(pid);
    if (!app) return std::nullopt;
    if (app->icon) return *app->icon;
    if (const Bundle* bundle = state->findBundle(app->bundlePath); bundle && bundle->icon) return *bundle->icon;
    return makeIcon(app->bundleIdentifier.empty() ? app->name : app->bundleIdentifier);
}

std::string SimDesktop::displayName(std::string_view path) const { return std::string(files::lastComponent(path)); }

bool SimDesktop::revealInFileViewer(const std::vector<std::string>& paths) {
    std::lock_guard lock(mutex);
    for (const auto& path : paths) {
        state->record(CallKind::revealInFileViewer, 0, AXElement{}, path);
        state->note(fmt::format("Showed {} in the file viewer", path));
    }
    return !paths.empty();
}

void SimDesktop::recordCall(Call call) {
    std::lock_guard lock(mutex);
    state->record(std::move(call));
}

// ---------------------------------------------------------------------------------------------------
// Windows

std::uint32_t SimDesktop::addWindow(Window window) {
    std::lock_guard lock(mutex);
    if (window.number == 0 || state->findWindow(window.number)) window.number = state->nextWindowNumber++;
    state->nextWindowNumber = std::max(state->nextWindowNumber, window.number + 1);
    std::uint32_t number = window.number;
    // In front of the app's own windows; behind the front app's windows unless it is the front app.
    auto& list = state->windows;
    auto position = list.begin();
    if (window.pid != state->frontmost) {
        auto own = std::find_if(list.begin(), list.end(), [&](const Window& w) { return w.pid == window.pid; });
        position = own != list.end() ? own
                                     : std::find_if(list.begin(), list.end(),
                                                    [&](const Window& w) { return w.pid != state->frontmost; });
    }
    list.insert(position, std::move(window));
    state->refreshFocus();
    return number;
}

void SimDesktop::closeWindow(std::uint32_t number) {
    std::lock_guard lock(mutex);
    state->closeWindow(number);
}

std::optional<SimDesktop::Window> SimDesktop::window(std::uint32_t number) const {
    std::lock_guard lock(mutex);
    const Window* found = state->findWindow(number);
    if (!found) return std::nullopt;
    return *found;
}

std::vector<SimDesktop::Window> SimDesktop::windows() const {
    std::lock_guard lock(mutex);
    return state->windows;
}

std::vector<SimDesktop::Window> SimDesktop::windows(int pid) const {
    std::lock_guard lock(mutex);
    std::vector<Window> list;
    for (const Window& window : state->windows)
        if (window.pid == pid) list.push_back(window);
    return list;
}

void SimDesktop::setWindowOrder(const std::vector<std::uint32_t>& frontToBack) {
    std::lock_guard lock(mutex);
    auto rank = [&](const Window& w) {
        auto it = std::find(frontToBack.begin(), frontToBack.end(), w.number);
        return it == frontToBack.end() ? frontToBack.size() : std::size_t(it - frontToBack.begin());
    };
    std::stable_sort(state->windows.begin(), state->windows.end(),
                     [&](const Window& a, const Window& b) { return rank(a) < rank(b); });
    state->refreshFocus();
}

void SimDesktop::raiseWindow(std::uint32_t number) {
    std::lock_guard lock(mutex);
    state->raise(number);
}

void SimDesktop::setWindowTitle(std::uint32_t number, std::string title) {
    std::lock_guard lock(mutex);
    Window* window = state->findWindow(number);
    if (!window || window->title == title) return;
    window->title = std::move(title);
    state->notifyAccessibility(window->pid, AXElement{window->pid, std::uint64_t(number) << 32}, ax::titleChanged);
}

void SimDesktop::setWindowFrame(std::uint32_t number, Rect frame) {
    std::lock_guard lock(mutex);
    if (Window* window = state->findWindow(number)) window->frame = frame;
}

void SimDesktop::setMinimized(std::uint32_t number, bool minimized) {
    std::lock_guard lock(mutex);
    Window* window = state->findWindow(number);
    if (!window || window->minimized == minimized) return;
    window->minimized = minimized;
    state->note(fmt::format("{} window {} of {}", minimized ? "Minimized" : "Restored", number, state->appName(window->pid)));
    state->refreshFocus();
}

void SimDesktop::setTabStrip(std::uint32_t number, std::optional<TabStrip> tabs) {
    std::lock_guard lock(mutex);
    if (Window* window = state->findWindow(number)) window->tabs = std::move(tabs);
}

std::optional<std::uint32_t> SimDesktop::mainWindow(int pid) const {
    std::lock_guard lock(mutex);
    return state->mainWindow(pid);
}

void SimDesktop::setTabStripListener(std::function<void(std::uint32_t, const std::optional<TabStrip>&)> listener) {
    std::lock_guard lock(mutex);
    state->tabStripListener = std::move(listener);
}

std::optional<std::vector<WindowInfo>> SimDesktop::windowList(WindowListOptions options) const {
    std::lock_guard lock(mutex);
    if (!state->windowListAvailable) return std::nullopt;
    std::vector<const Window*> ordered;
    for (const Window& window : state->windows) ordered.push_back(&window);
    // Higher layers sit in front of lower ones whatever the order within a layer.
    std::stable_sort(ordered.begin(), ordered.end(), [](const Window* a, const Window* b) { return a->layer > b->layer; });
    std::vector<WindowInfo> list;
    for (const Window* window : ordered) {
        const App* app = state->findApp(window->pid);
        WindowInfo info;
        info.number = window->number;
        info.ownerPid = window->pid;
        info.ownerName = state->appName(window->pid);
        info.layer = window->layer;
        info.bounds = window->frame;
        info.name = window->title;
        info.onScreen = window->onScreen && !window->minimized && !(app && app->hidden);
        if (options.onScreenOnly && !info.onScreen) continue;
        if (options.excludeDesktopElements && window->layer < 0) continue;
        list.push_back(std::move(info));
    }
    return list;
}

std::optional<std::vector<WindowInfo>> SimDesktop::describe(const std::vector<std::uint32_t>& numbers) const {
    std::lock_guard lock(mutex);
    auto all = windowList(WindowListOptions{});
    if (!all) return std::nullopt;
    std::vector<WindowInfo> list;
    for (std::uint32_t number : numbers) {
        auto it = std::find_if(all->begin(), all->end(), [&](const WindowInfo& info) { return info.number == number; });
        if (it != all->end()) list.push_back(*it);
    }
    return list;
}

void SimDesktop::setWindowListAvailable(bool available) {
    std::lock_guard lock(mutex);
    state->windowListAvailable = available;
}

// ---------------------------------------------------------------------------------------------------
// Private calls

void SimDesktop::setPrivateCallPresent(PrivateCall call, bool present) {
    std::lock_guard lock(mutex);
    state->privateCalls[call] = present;
}

bool SimDesktop::privateCallPresent(PrivateCall call) const {
    std::lock_guard lock(mutex);
    return state->privateCalls.at(call);
}

int SimDesktop::setFrontProcess(const ProcessSerialNumber& process, std::uint32_t window, std::uint32_t options) {
    std::lock_guard lock(mutex);
    int pid = int(process.low);
    state->record(CallKind::setFrontProcess, pid, AXElement{}, {}, double(options), window);
    constexpr int processNotFound = -600;
    if (process.high != 0 || !state->findApp(pid)) return processNotFound;
    state->activate(pid);
    const Window* target = state->findWindow(window);
    if (target && target->pid == pid) {
        state->raise(window);
        state->note(fmt::format("Brought window {} of {} to the front", window, state->appName(pid)));
    }
    return 0;
}

int SimDesktop::getProcessForPID(int pid, ProcessSerialNumber& process) const {
    std::lock_guard lock(mutex);
    constexpr int processNotFound = -600;
    if (!state->findApp(pid)) return processNotFound;
    process = ProcessSerialNumber{0, std::uint32_t(pid)};
    return 0;
}

// ---------------------------------------------------------------------------------------------------
// The program's application object

void SimDesktop::activateSelf(bool ignoringOtherApps) {
    std::lock_guard lock(mutex);
    state->record(ignoringOtherApps ? CallKind::activateSelfIgnoring : CallKind::activateSelf, state->ownPid);
    state->activate(state->ownPid);
}

void SimDesktop::yieldActivation(int pid) {
    std::lock_guard lock(mutex);
    state->record(CallKind::yieldActivation, pid);
}

void SimDesktop::setOwnAppearance(std::optional<Appearance> appearance) {
    std::lock_guard lock(mutex);
    state->ownAppearance = appearance;
}

std::optional<Appearance> SimDesktop::ownAppearance() const {
    std::lock_guard lock(mutex);
    return state->ownAppearance;
}

Subscription SimDesktop::observeOwnActivation(bool becomeActive, std::function<void()> handler) {
    std::lock_guard lock(mutex);
    auto shared = std::make_shared<std::function<void()>>(std::move(handler));
    (becomeActive ? state->becomeActiveObservers : state->resignActiveObservers).push_back(shared);
    return Subscription(shared);
}

void SimDesktop::setTerminateHandler(std::function<void()> handler) {
    std::lock_guard lock(mutex);
    state->terminateHandler = std::move(handler);
}

void SimDesktop::terminateSelf() {
    std::lock_guard lock(mutex);
    state->terminateRequested = true;
    state->note("Norvale quit");
    if (state->terminateHandler) State::post(state->terminateHandler);
}

bool SimDesktop::terminateRequested() const {
    std::lock_guard lock(mutex);
    return state->terminateRequested;
}

Subscription SimDesktop::observe(WorkspaceEvent event, std::function<void(const WorkspaceNotification&)> handler) {
    std::lock_guard lock(mutex);
    auto observer = std::make_shared<State::WorkspaceObserver>(State::WorkspaceObserver{event, std::move(handler)});
    state->workspaceObservers.push_back(observer);
    return Subscription(observer);
}

// ---------------------------------------------------------------------------------------------------
// Record

std::vector<SimDesktop::Call> SimDesktop::calls() const {
    std::lock_guard lock(mutex);
    return state->calls;
}

void SimDesktop::clearCalls() {
    std::lock_guard lock(mutex);
    state->calls.clear();
}

std::vector<std::string> SimDesktop::journal() const {
    std::lock_guard lock(mutex);
    return state->journal;
}

void SimDesktop::clearJournal() {
    std::lock_guard lock(mutex);
    state->journal.clear();
}

void SimDesktop::setJournalEcho(std::function<void(const std::string&)> echo) {
    std::lock_guard lock(mutex);
    state->echo = std::move(echo);
}

}  // namespace norvale::sim
