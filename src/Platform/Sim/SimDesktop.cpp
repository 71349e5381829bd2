/*
 * Keeps an in-memory Mac desktop that callers can stage and inspect: screens, apps, windows and a
 * record of what happened. After construction each method here takes the desktop's lock, then
 * reads or changes a part of `State`; activating, raising, closing and quitting go to `State`'s
 * own methods under that same lock. Adding, restacking and minimizing windows end in
 * `refreshFocus`, so focus follows the finished order. Getters hand out copies, so editing a
 * result leaves the desktop as it was.
 */
#include "Platform/Sim/SimDesktop.h"

#include "Foundation/Text.h"
#include "Platform/Sim/SimDesktop+State.h"
#include "Runtime/Log.h"

#include <fmt/format.h>

#include <algorithm>

namespace norvale::sim {

// ---------------------------------------------------------------------------------------------------
// Construction

SimDesktop::SimDesktop() : state(std::make_unique<State>()) {
    // The program's app and bundle go straight into the lists, not through `addApp` and
    // `addBundle`, so this journals no launch and posts none. It also means that `info.path` has
    // to be filled by hand here.
    App own;
    own.pid = 100;
    own.bundleIdentifier = kBundleIdentifier;
    own.name = "Norvale";
    own.bundlePath = "/Applications/Norvale.app";
    own.policy = ActivationPolicy::accessory;
    state->apps.ownPid = own.pid;
    state->apps.apps.push_back(own);
    Bundle bundle;
    bundle.path = own.bundlePath;
    bundle.info.path = own.bundlePath;
    bundle.info.identifier = own.bundleIdentifier;
    bundle.info.name = own.name;
    state->apps.bundles.push_back(bundle);
}

// Defaulted here because `State` is only declared in SimDesktop.h, and `unique_ptr` needs the
// complete type to delete it.
SimDesktop::~SimDesktop() = default;

// ---------------------------------------------------------------------------------------------------
// Screens

void SimDesktop::setScreens(std::vector<Screen> screens) {
    std::lock_guard lock(mutex);
    state->screens.screens = std::move(screens);
    // An index chosen for the old list could mean another screen in the new one, so the first
    // screen becomes main again. Call `setMainScreen` after this, not before.
    state->screens.mainScreen = 0;
}
std::vector<Screen> SimDesktop::screens() const {
    std::lock_guard lock(mutex);
    return state->screens.screens;
}
void SimDesktop::setMainScreen(std::size_t index) {
    std::lock_guard lock(mutex);
    state->screens.mainScreen = index;
}
std::optional<Screen> SimDesktop::mainScreen() const {
    std::lock_guard lock(mutex);
    return state->screens.main();
}
void SimDesktop::setPointer(Point location) {
    std::lock_guard lock(mutex);
    state->screens.pointer = location;
}
Point SimDesktop::pointer() const {
    std::lock_guard lock(mutex);
    return state->screens.pointer;
}
void SimDesktop::setReduceMotion(bool on) {
    std::lock_guard lock(mutex);
    state->screens.reduceMotion = on;
}
bool SimDesktop::reduceMotion() const {
    std::lock_guard lock(mutex);
    return state->screens.reduceMotion;
}
void SimDesktop::setSystemAppearance(Appearance appearance) {
    std::lock_guard lock(mutex);
    state->screens.systemAppearance = appearance;
}
Appearance SimDesktop::systemAppearance() const {
    std::lock_guard lock(mutex);
    return state->screens.systemAppearance;
}

// ---------------------------------------------------------------------------------------------------
// Apps

int SimDesktop::ownPid() const {
    std::lock_guard lock(mutex);
    return state->apps.ownPid;
}

void SimDesktop::addBundle(Bundle bundle) {
    std::lock_guard lock(mutex);
    // Bundles are told apart by `path`, so whatever the caller put in `info.path` is overwritten
    // before the bundle is placed or stored.
    bundle.info.path = bundle.path;
    state->apps.placeOnDisk(bundle);
    auto it = std::find_if(state->apps.bundles.begin(), state->apps.bundles.end(),
                           [&](const Bundle& b) { return b.path == bundle.path; });
    if (it != state->apps.bundles.end())
        *it = std::move(bundle);
    else
        state->apps.bundles.push_back(std::move(bundle));
}

void SimDesktop::keepBundlesOnDisk(std::filesystem::path home) {
    std::lock_guard lock(mutex);
    // The home is set before the loop places the bundles installed so far; `addBundle` places the
    // later ones itself, so the two calls may come in either order.
    state->apps.disk = std::move(home);
    for (const auto& bundle : state->apps.bundles) state->apps.placeOnDisk(bundle);
}

std::optional<SimDesktop::Bundle> SimDesktop::bundle(std::string_view path) const {
    std::lock_guard lock(mutex);
    const Bundle* found = state->apps.findBundle(path);
    if (!found) return std::nullopt;
    return *found;
}

std::vector<SimDesktop::Bundle> SimDesktop::bundles() const {
    std::lock_guard lock(mutex);
    return state->apps.sortedBundles();
}

int SimDesktop::addApp(App app) {
    std::lock_guard lock(mutex);
    // A pid of 0 or one already listed is replaced from the counter, so callers must use the
    // returned pid. The counter then moves past a pid taken by request: with `nextPid` at 200, an
    // app asking for 350 keeps it and the next automatic pid is 351.
    if (app.pid == 0 || state->apps.findApp(app.pid)) app.pid = state->apps.nextPid++;
    state->apps.nextPid = std::max(state->apps.nextPid, app.pid + 1);
    int pid = app.pid;
    // The app joins the list before its launch is noted and posted, because both steps look it up
    // there by pid.
    state->apps.apps.push_back(std::move(app));
    state->record.note(fmt::format("Launched {}", state->apps.appName(pid)));
    state->apps.notifyWorkspace(WorkspaceEvent::didLaunch, state->apps.running(*state->apps.findApp(pid)));
    return pid;
}

std::optional<SimDesktop::App> SimDesktop::app(int pid) const {
    std::lock_guard lock(mutex);
    const App* found = state->apps.findApp(pid);
    if (!found) return std::nullopt;
    return *found;
}

std::vector<SimDesktop::App> SimDesktop::apps() const {
    std::lock_guard lock(mutex);
    return state->apps.apps;
}

int SimDesktop::frontmostPid() const {
    std::lock_guard lock(mutex);
    return state->apps.frontmost;
}

bool SimDesktop::activate(int pid) {
    std::lock_guard lock(mutex);
    return state->activate(pid);
}

bool SimDesktop::hide(int pid) {
    std::lock_guard lock(mutex);
    App* app = state->apps.findApp(pid);
    if (!app) return false;
    // An app already hidden counts as success but adds no journal line and posts no second
    // `didHide`.
    if (app->hidden) return true;
    app->hidden = true;
    state->record.note(fmt::format("Hid {}", state->apps.appName(pid)));
    state->apps.notifyWorkspace(WorkspaceEvent::didHide, state->apps.running(*app));
    state->passFrontmostOn(pid);
    return true;
}

bool SimDesktop::unhide(int pid) {
    std::lock_guard lock(mutex);
    App* app = state->apps.findApp(pid);
    if (!app) return false;
    if (!app->hidden) return true;
    // Showing an app again does not ask for the front; that takes a separate `activate`.
    app->hidden = false;
    state->record.note(fmt::format("Showed {}", state->apps.appName(pid)));
    state->apps.notifyWorkspace(WorkspaceEvent::didUnhide, state->apps.running(*app));
    return true;
}

void SimDesktop::quit(int pid) {
    std::lock_guard lock(mutex);
    // `refusesToQuit` is not looked at here, so this also ends an app that turns down polite
    // requests.
    state->removeApp(pid);
}

bool SimDesktop::requestTerminate(int pid) {
    std::lock_guard lock(mutex);
    App* app = state->apps.findApp(pid);
    if (!app) return false;
    // True means that a listed app received the request, not that it ended: a refusing app stays
    // and leaves only a journal line. False is kept for a pid that is not listed.
    if (app->refusesToQuit) {
        state->record.note(fmt::format("{} was asked to quit and stayed", state->apps.appName(pid)));
        return true;
    }
    state->removeApp(pid);
    return true;
}

void SimDesktop::setRefusesToQuit(int pid, bool refuses) {
    std::lock_guard lock(mutex);
    if (App* app = state->apps.findApp(pid)) app->refusesToQuit = refuses;
}

void SimDesktop::sleep() {
    std::lock_guard lock(mutex);
    state->record.note("The Mac went to sleep");
    // Sleep and wake concern no single app, so the event carries no app.
    state->apps.notifyWorkspace(WorkspaceEvent::willSleep, std::nullopt);
}

void SimDesktop::wake() {
    std::lock_guard lock(mutex);
    state->record.note("The Mac woke");
    state->apps.notifyWorkspace(WorkspaceEvent::didWake, std::nullopt);
}

void SimDesktop::setDefaultHandler(std::string scheme, std::string bundleIdentifier) {
    std::lock_guard lock(mutex);
    // Schemes are keyed in lower case, so "HTTPS" and "https" share one entry and the later call
    // wins.
    state->apps.defaultHandlers[text::lowercased(scheme)] = std::move(bundleIdentifier);
}

void SimDesktop::setOpenError(std::optional<OpenError> error) {
    std::lock_guard lock(mutex);
    state->apps.openError = std::move(error);
}

void SimDesktop::setURLOpenListener(std::function<void(const std::string&, const std::string&)> listener) {
    std::lock_guard lock(mutex);
    state->apps.urlOpenListener = std::move(listener);
}

void SimDesktop::setLaunchListener(std::function<void(const std::string&, const std::vector<std::string>&)> listener) {
    std::lock_guard lock(mutex);
    state->apps.launchListener = std::move(listener);
}

// ---------------------------------------------------------------------------------------------------
// Windows

std::uint32_t SimDesktop::addWindow(Window window) {
    std::lock_guard lock(mutex);
    // A number of 0 or one in use is swapped for the counter's next value, so callers must keep
    // the returned number. The counter then moves past a number taken by request, as `addApp` does
    // for pids.
    if (window.number == 0 || state->apps.findWindow(window.number)) window.number = state->apps.nextWindowNumber++;
    state->apps.nextWindowNumber = std::max(state->apps.nextWindowNumber, window.number + 1);
    std::uint32_t number = window.number;
    // In front of the app's own windows; behind the front app's windows unless it is the front app.
    auto& list = state->apps.windows;
    // The very front is right only for the front app. With its windows A1, A2 ahead of B1, a new
    // B2 goes before B1: A1, A2, B2, B1. An app with no windows yet lands before the first window
    // that is not the front app's, so C1 gives A1, A2, C1, B1. If neither search finds a window,
    // the new one goes last.
    auto position = list.begin();
    if (window.pid != state->apps.frontmost) {
        auto own = std::find_if(list.begin(), list.end(), [&](const Window& w) { return w.pid == window.pid; });
        position = own != list.end() ? own
                                     : std::find_if(list.begin(), list.end(),
                                                    [&](const Window& w) { return w.pid != state->apps.frontmost; });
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
    const Window* found = state->apps.findWindow(number);
    if (!found) return std::nullopt;
    return *found;
}

std::vector<SimDesktop::Window> SimDesktop::windows() const {
    std::lock_guard lock(mutex);
    return state->apps.windows;
}

std::vector<SimDesktop::Window> SimDesktop::windows(int pid) const {
    std::lock_guard lock(mutex);
    std::vector<Window> list;
    for (const Window& window : state->apps.windows)
        if (window.pid == pid) list.push_back(window);
    return list;
}

void SimDesktop::setWindowOrder(const std::vector<std::uint32_t>& frontToBack) {
    std::lock_guard lock(mutex);
    // A listed window ranks by its first position in `frontToBack`, an unlisted one by the list's
    // size, which puts it after all listed ones. The stable sort keeps equal ranks in their
    // present order: windows 1, 2, 3, 4 with {3, 1} rank 1, 2, 0, 2 and become 3, 1, 2, 4. Numbers
    // without a window have no effect.
    auto rank = [&](const Window& w) {
        auto it = std::find(frontToBack.begin(), frontToBack.end(), w.number);
        return it == frontToBack.end() ? frontToBack.size() : std::size_t(it - frontToBack.begin());
    };
    std::stable_sort(state->apps.windows.begin(), state->apps.windows.end(),
                     [&](const Window& a, const Window& b) { return rank(a) < rank(b); });
    state->refreshFocus();
}

void SimDesktop::raiseWindow(std::uint32_t number) {
    std::lock_guard lock(mutex);
    state->raise(number);
}

void SimDesktop::setWindowTitle(std::uint32_t number, std::string title) {
    std::lock_guard lock(mutex);
    Window* window = state->apps.findWindow(number);
    if (!window || window->title == title) return;
    window->title = std::move(title);
    // The element's id is the window number in the upper 32 bits with the lower 32 zero: window 12
    // gives 51539607552. The cast comes first because shifting a 32-bit value by 32 is undefined.
    state->accessibility.notify(window->pid, AXElement{window->pid, std::uint64_t(number) << 32}, ax::titleChanged);
}

void SimDesktop::setWindowFrame(std::uint32_t number, Rect frame) {
    std::lock_guard lock(mutex);
    if (Window* window = state->apps.findWindow(number)) window->frame = frame;
}

void SimDesktop::setMinimized(std::uint32_t number, bool minimized) {
    std::lock_guard lock(mutex);
    Window* window = state->apps.findWindow(number);
    // Repeating the present state stops here, so the journal gets a line only for a real change.
    if (!window || window->minimized == minimized) return;
    window->minimized = minimized;
    state->record.note(fmt::format("{} window {} of {}", minimized ? "Minimized" : "Restored", number, state->apps.appName(window->pid)));
    state->refreshFocus();
}

void SimDesktop::setTabStrip(std::uint32_t number, std::optional<TabStrip> tabs) {
    std::lock_guard lock(mutex);
    // `tabStripListener` is not called from here, so a listener may set the strip itself without
    // setting off another call.
    if (Window* window = state->apps.findWindow(number)) window->tabs = std::move(tabs);
}

std::optional<std::uint32_t> SimDesktop::mainWindow(int pid) const {
    std::lock_guard lock(mutex);
    return state->apps.mainWindow(pid);
}

void SimDesktop::setTabStripListener(std::function<void(std::uint32_t, const std::optional<TabStrip>&)> listener) {
    std::lock_guard lock(mutex);
    state->apps.tabStripListener = std::move(listener);
}

void SimDesktop::setWindowListAvailable(bool available) {
    std::lock_guard lock(mutex);
    state->apps.windowListAvailable = available;
}

// ---------------------------------------------------------------------------------------------------
// The program's application object

void SimDesktop::activateSelf(bool ignoringOtherApps) {
    std::lock_guard lock(mutex);
    state->activateSelf(ignoringOtherApps);
}

void SimDesktop::setTerminateHandler(std::function<void()> handler) {
    std::lock_guard lock(mutex);
    state->apps.terminateHandler = std::move(handler);
}

bool SimDesktop::terminateRequested() const {
    std::lock_guard lock(mutex);
    return state->apps.terminateRequested;
}

// ---------------------------------------------------------------------------------------------------
// Record

std::vector<SimDesktop::Call> SimDesktop::calls() const {
    std::lock_guard lock(mutex);
    return state->record.calls;
}

void SimDesktop::clearCalls() {
    std::lock_guard lock(mutex);
    // Empties the calls only; the journal is a separate list and keeps its lines until
    // `clearJournal`.
    state->record.calls.clear();
}

std::vector<std::string> SimDesktop::journal() const {
    std::lock_guard lock(mutex);
    return state->record.journal;
}

void SimDesktop::clearJournal() {
    std::lock_guard lock(mutex);
    state->record.journal.clear();
}

void SimDesktop::setJournalEcho(std::function<void(const std::string&)> echo) {
    std::lock_guard lock(mutex);
    // The echo is for lines noted from now on; earlier ones are not replayed and have to be read
    // from `journal()`.
    state->record.echo = std::move(echo);
}

}  // namespace norvale::sim
