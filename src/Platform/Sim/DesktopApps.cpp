/*
 * Answers questions about the simulated desktop's apps, bundles and windows from plain vectors,
 * and tells the program when they change. Lookups walk a vector and take the first match, so its
 * order matters: `windows` runs front to back, which settles both the main window and the window
 * list. Notifications first drop expired observers, then go through `postToProgram` with weak
 * references, so a handler runs later and only if its owner still holds it.
 */
#include "Platform/Sim/DesktopApps.h"

#include "Foundation/Text.h"
#include "Platform/Sim/DesktopRecord.h"
#include "Platform/Sim/SimFileManager.h"

#include <fmt/format.h>

#include <algorithm>

namespace norvale::sim {

namespace {

// The scheme comes back in lower case, so `HTTPS:` and `https:` find the same apps. Without a
// colon, or with nothing before it, the answer is empty and `handlers` lists no app.
std::string schemeOf(std::string_view url) {
    auto colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return {};
    return text::lowercased(url.substr(0, colon));
}

}  // namespace

// The pointer leads into `apps`, so adding or removing an app can leave it dangling; look the app
// up again after such a change. The same holds for the window and bundle lookups and their
// vectors.
DesktopApps::App* DesktopApps::findApp(int pid) {
    auto it = std::find_if(apps.begin(), apps.end(), [&](const App& app) { return app.pid == pid; });
    return it == apps.end() ? nullptr : &*it;
}

// Shares the search above. The cast is sound because the search changes nothing and the result is
// const again.
const DesktopApps::App* DesktopApps::findApp(int pid) const { return const_cast<DesktopApps*>(this)->findApp(pid); }

DesktopApps::Window* DesktopApps::findWindow(std::uint32_t number) {
    auto it = std::find_if(windows.begin(), windows.end(), [&](const Window& w) { return w.number == number; });
    return it == windows.end() ? nullptr : &*it;
}

const DesktopApps::Window* DesktopApps::findWindow(std::uint32_t number) const {
    return const_cast<DesktopApps*>(this)->findWindow(number);
}

const DesktopApps::Bundle* DesktopApps::findBundle(std::string_view path) const {
    auto it = std::find_if(bundles.begin(), bundles.end(), [&](const Bundle& b) { return b.path == path; });
    return it == bundles.end() ? nullptr : &*it;
}

// A bundle without an identifier never matches. If two share one, the first in `bundles` wins,
// whatever their paths.
const DesktopApps::Bundle* DesktopApps::findBundleByIdentifier(std::string_view identifier) const {
    auto it = std::find_if(bundles.begin(), bundles.end(),
                           [&](const Bundle& b) { return b.info.identifier && *b.info.identifier == identifier; });
    return it == bundles.end() ? nullptr : &*it;
}

std::vector<DesktopApps::Bundle> DesktopApps::sortedBundles() const {
    // Sorts a copy, so `bundles` keeps its own order and pointers into it stay valid.
    auto list = bundles;
    std::sort(list.begin(), list.end(), [](const Bundle& a, const Bundle& b) { return a.path < b.path; });
    return list;
}

std::string DesktopApps::appName(int pid) const {
    // A pid with no entry in `apps` still gets a name, so `windowList` can name the owner of every
    // window.
    const App* app = findApp(pid);
    if (!app) return fmt::format("process {}", pid);
    return app->name.empty() ? app->bundleIdentifier : app->name;
}

RunningApplication DesktopApps::running(const App& app) const {
    RunningApplication value;
    value.pid = app.pid;
    value.bundleIdentifier = app.bundleIdentifier;
    value.localizedName = app.name;
    value.bundlePath = app.bundlePath;
    value.policy = app.policy;
    value.hidden = app.hidden;
    value.terminated = app.terminated;
    return value;
}

// The first match is the frontmost, as `windows` runs front to back. A hidden app or an off-screen
// window is not ruled out here, unlike in the `onScreen` value of `windowList`.
std::optional<std::uint32_t> DesktopApps::mainWindow(int pid) const {
    for (const Window& window : windows)
        if (window.pid == pid && !window.minimized && window.layer == 0) return window.number;
    return std::nullopt;
}

std::vector<std::string> DesktopApps::handlers(std::string_view url) const {
    std::string scheme = schemeOf(url);
    std::vector<std::string> paths;
    if (scheme.empty()) return paths;
    // The default app is listed even if its bundle does not claim the scheme; an identifier that
    // no bundle has is passed over. The key is compared with the lowered scheme, so it must be
    // stored in lower case to be found.
    if (auto it = defaultHandlers.find(scheme); it != defaultHandlers.end())
        if (const Bundle* bundle = findBundleByIdentifier(it->second)) paths.push_back(bundle->path);
    for (const Bundle& bundle : sortedBundles()) {
        bool claims = std::any_of(bundle.info.urlTypes.begin(), bundle.info.urlTypes.end(), [&](const URLType& type) {
            return std::any_of(type.schemes.begin(), type.schemes.end(),
                               [&](const std::string& s) { return text::lowercased(s) == scheme; });
        });
        // The search keeps the default app from appearing twice: if /A, /B and /C claim the scheme
        // and /B is the default, the answer is /B, /A, /C.
        if (claims && std::find(paths.begin(), paths.end(), bundle.path) == paths.end()) paths.push_back(bundle.path);
    }
    return paths;
}

std::optional<std::vector<WindowInfo>> DesktopApps::windowList(WindowListOptions options) const {
    if (!windowListAvailable) return std::nullopt;
    std::vector<const Window*> ordered;
    // Sorting pointers leaves `windows` itself in its stacking order. The sort must be stable:
    // layers 0, 3, 0 become 3, 0, 0 with the two zeros still front to back.
    for (const Window& window : windows) ordered.push_back(&window);
    // Higher layers sit in front of lower ones whatever the order within a layer.
    std::stable_sort(ordered.begin(), ordered.end(), [](const Window* a, const Window* b) { return a->layer > b->layer; });
    std::vector<WindowInfo> list;
    for (const Window* window : ordered) {
        const App* app = findApp(window->pid);
        WindowInfo info;
        info.number = window->number;
        info.ownerPid = window->pid;
        info.ownerName = appName(window->pid);
        info.layer = window->layer;
        info.bounds = window->frame;
        info.name = window->title;
        // A window whose app is unknown counts as not hidden.
        info.onScreen = window->onScreen && !window->minimized && !(app && app->hidden);
        if (options.onScreenOnly && !info.onScreen) continue;
        if (options.excludeDesktopElements && window->layer < 0) continue;
        list.push_back(std::move(info));
    }
    return list;
}

void DesktopApps::placeOnDisk(const Bundle& bundle) const {
    if (!disk) return;
    // The error code keeps a failure from throwing; it is then dropped, so the caller does not
    // learn that the folder was not made.
    std::error_code error;
    std::filesystem::create_directories(SimFileManager::onDisk(*disk, bundle.path), error);
}

void DesktopApps::notifyWorkspace(WorkspaceEvent event, std::optional<RunningApplication> app) {
    std::vector<std::weak_ptr<WorkspaceObserver>> targets;
    std::erase_if(workspaceObservers, [](const auto& weak) { return weak.expired(); });
    for (const auto& weak : workspaceObservers)
        if (auto observer = weak.lock(); observer && observer->event == event) targets.push_back(weak);
    if (targets.empty()) return;
    // The notification carries the app's values as they were at the event; changes made before the
    // loop runs the job do not show in it.
    WorkspaceNotification notification{event, std::move(app)};
    postToProgram([targets = std::move(targets), notification = std::move(notification)] {
        for (const auto& weak : targets)
            if (auto observer = weak.lock()) observer->handler(notification);
    });
}

namespace {
void notifyAll(std::vector<std::weak_ptr<std::function<void()>>>& list) {
    std::erase_if(list, [](const auto& weak) { return weak.expired(); });
    if (list.empty()) return;
    // The job works on a copy of the list, so a handler may add or remove observers while the
    // others are being called.
    postToProgram([targets = list] {
        for (const auto& weak : targets)
            if (auto handler = weak.lock()) (*handler)();
    });
}
}  // namespace

void DesktopApps::notifyOwnActivation(bool becameActive) {
    notifyAll(becameActive ? becomeActiveObservers : resignActiveObservers);
}

void DesktopApps::notifyAppearance() { notifyAll(appearanceObservers); }

}  // namespace norvale::sim
