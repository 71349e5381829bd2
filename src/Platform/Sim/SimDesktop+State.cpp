/*
 * Carries out the steps that touch several parts of the desktop at once: change the apps and
 * windows, note it in the record, tell the listeners. All apps share one window list, ordered
 * front to back, so activating and raising are reorderings of it. `refreshFocus` runs after such a
 * change and compares each app's main window with the one it had before. Requests to open
 * something meet in the private `open`, which launches, activates and delivers the addresses in
 * that order.
 */
#include "Platform/Sim/SimDesktop+State.h"

#include "Foundation/Files.h"

#include <fmt/format.h>

#include <algorithm>

namespace norvale::sim {

namespace {

std::string withoutExtension(std::string name) {
    auto dot = name.rfind('.');
    // A dot in first place is part of the name: "Notes.app" becomes "Notes", but ".hidden" stays
    // whole.
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

OpenError noApplication() { return OpenError{-10814, "No application knows how to open this item."}; }
OpenError cannotOpen() { return OpenError{-10827, "The application can’t be opened."}; }

}  // namespace

// With windows A1 B1 A2 B2, activating B gives B1 B2 A1 A2. An app that is already in front is
// still unhidden and its windows regrouped, but no activation is noted or announced.
bool SimDesktop::State::activate(int pid) {
    App* app = apps.findApp(pid);
    if (!app) return false;
    if (app->hidden) {
        app->hidden = false;
        apps.notifyWorkspace(WorkspaceEvent::didUnhide, apps.running(*app));
    }
    // Activation brings every window of the app forward, keeping their order among themselves.
    std::stable_partition(apps.windows.begin(), apps.windows.end(), [&](const Window& w) { return w.pid == pid; });
    int previous = apps.frontmost;
    // Set before the listeners are told, so one that asks for the front app gets the new one.
    apps.frontmost = pid;
    if (previous != pid) {
        record.note(fmt::format("Activated {}", apps.appName(pid)));
        if (previous == apps.ownPid) apps.notifyOwnActivation(false);
        if (pid == apps.ownPid) apps.notifyOwnActivation(true);
        apps.notifyWorkspace(WorkspaceEvent::didActivate, apps.running(*app));
    }
    refreshFocus();
    return true;
}

// Chooses by window first: the frontmost window whose app is regular, not hidden and not the
// leaving one decides. Only when no window qualifies does a second pass take the first such app in
// the app list, so an app without windows can come to the front too.
void SimDesktop::State::passFrontmostOn(int leaving) {
    if (apps.frontmost != leaving) return;
    apps.frontmost = 0;
    for (const Window& window : apps.windows) {
        const App* app = apps.findApp(window.pid);
        if (app && app->pid != leaving && !app->hidden && app->policy == ActivationPolicy::regular) {
            // `activate` reorders the very list this loop walks, so the loop must end right after
            // it.
            activate(app->pid);
            return;
        }
    }
    for (const App& app : apps.apps) {
        if (app.pid != leaving && !app.hidden && app.policy == ActivationPolicy::regular) {
            activate(app.pid);
            return;
        }
    }
    if (leaving == apps.ownPid) apps.notifyOwnActivation(false);
}

void SimDesktop::State::removeApp(int pid) {
    App* app = apps.findApp(pid);
    if (!app) return;
    // Copied now, because the erasures below leave `app` pointing at nothing usable while the note
    // and the notification still need its details.
    RunningApplication gone = apps.running(*app);
    gone.terminated = true;
    std::erase_if(apps.windows, [&](const Window& w) { return w.pid == pid; });
    std::erase_if(apps.apps, [&](const App& a) { return a.pid == pid; });
    // `refreshFocus` visits only apps in the list, so it would never clear this entry itself.
    apps.lastMainWindow.erase(pid);
    record.note(fmt::format("{} quit", gone.localizedName.empty() ? gone.bundleIdentifier : gone.localizedName));
    apps.notifyWorkspace(WorkspaceEvent::didTerminate, gone);
    // Comes last, so listeners hear that the app quit before they hear which app is activated
    // next.
    passFrontmostOn(pid);
}

void SimDesktop::State::refreshFocus() {
    for (const App& app : apps.apps) {
        auto now = apps.mainWindow(app.pid);
        // An app seen for the first time gets its entry here. If it has a main window, that is
        // posted as a change; if it has none, the entry is kept silently.
        auto [it, inserted] = apps.lastMainWindow.try_emplace(app.pid, now);
        if (!inserted && it->second == now) continue;
        bool hadBefore = !inserted;
        it->second = now;
        if (!hadBefore && !now) continue;
        // A window's element carries its number in the upper 32 bits: window 7 has node 7 << 32 =
        // 30064771072. When the last window is gone, the application element with node 0 takes its
        // place.
        AXElement element = now ? AXElement{app.pid, std::uint64_t(*now) << 32} : AXElement{app.pid, 0};
        accessibility.notify(app.pid, element, ax::mainWindowChanged);
        accessibility.notify(app.pid, element, ax::focusedWindowChanged);
    }
}

// Indexes count from 0 here, but the note counts from 1. An index out of range, or a window
// without tabs, is ignored.
void SimDesktop::State::selectTab(Window& window, int index) {
    if (!window.tabs || index < 0 || index >= int(window.tabs->titles.size())) return;
    window.tabs->selected = index;
    std::string title = window.tabs->titles[std::size_t(index)];
    record.note(fmt::format("Selected tab {} “{}” in window {} of {}", index + 1, title, window.number, apps.appName(window.pid)));
    // The window takes the title of its tab, so a change between two tabs with equal titles posts
    // no title change. The tab strip listener below is called either way.
    if (window.title != title) {
        window.title = title;
        accessibility.notify(window.pid, AXElement{window.pid, std::uint64_t(window.number) << 32}, ax::titleChanged);
    }
    if (apps.tabStripListener) apps.tabStripListener(window.number, window.tabs);
}

void SimDesktop::State::closeTab(Window& window, int index) {
    if (!window.tabs || index < 0 || index >= int(window.tabs->titles.size())) return;
    auto& tabs = *window.tabs;
    record.note(fmt::format("Closed tab {} “{}” in window {} of {}", index + 1, tabs.titles[std::size_t(index)],
                     window.number, apps.appName(window.pid)));
    tabs.titles.erase(tabs.titles.begin() + index);
    if (tabs.titles.empty()) {
        // Copied because `closeWindow` erases the object that `window` refers to; nothing may use
        // `window` after that call.
        std::uint32_t number = window.number;
        if (apps.tabStripListener) apps.tabStripListener(number, window.tabs);
        closeWindow(number);
        return;
    }
    int selected = tabs.selected;
    // Closing a tab before the selected one shifts it down: with 2 selected, closing 0 makes it 1,
    // still the same tab. Closing the selected last of three leaves 2 past the end, so it also
    // becomes 1. Closing a selected tab further left keeps the index, which now means the tab that
    // followed.
    if (index < selected || selected >= int(tabs.titles.size())) --selected;
    tabs.selected = std::max(selected, 0);
    std::string title = tabs.titles[std::size_t(tabs.selected)];
    if (window.title != title) {
        window.title = title;
        accessibility.notify(window.pid, AXElement{window.pid, std::uint64_t(window.number) << 32}, ax::titleChanged);
    }
    if (apps.tabStripListener) apps.tabStripListener(window.number, window.tabs);
}

void SimDesktop::State::closeWindow(std::uint32_t number) {
    const Window* window = apps.findWindow(number);
    if (!window) return;
    // Noted before the erasure, which invalidates `window`.
    record.note(fmt::format("Closed window {} of {}", number, apps.appName(window->pid)));
    std::erase_if(apps.windows, [&](const Window& w) { return w.number == number; });
    refreshFocus();
}

void SimDesktop::State::raise(std::uint32_t number) {
    auto it = std::find_if(apps.windows.begin(), apps.windows.end(), [&](const Window& w) { return w.number == number; });
    if (it == apps.windows.end()) return;
    // Moves one window to the front and keeps the order of the rest: raising 3 in 1 2 3 4 gives 3
    // 1 2 4. The frontmost app stays the same, so callers wanting that too must also call
    // `activate`.
    std::rotate(apps.windows.begin(), it, it + 1);
    record.note(fmt::format("Raised window {} of {}", number, apps.appName(apps.windows.front().pid)));
    refreshFocus();
}

int SimDesktop::State::launch(const Bundle& bundle) {
    App app;
    app.pid = apps.nextPid++;
    app.bundleIdentifier = bundle.info.identifier.value_or("");
    // Falls back from the display name to the bundle name and then to the file name, so a bundle
    // at "/Applications/Notes.app" with neither is called "Notes".
    app.name = bundle.info.displayName.value_or(bundle.info.name.value_or(withoutExtension(std::string(files::lastComponent(bundle.path)))));
    app.bundlePath = bundle.path;
    app.icon = bundle.icon;
    // The new app has no windows and is not in front; `open` activates it afterwards if asked to.
    apps.apps.push_back(app);
    record.note(fmt::format("Launched {}", app.name));
    apps.notifyWorkspace(WorkspaceEvent::didLaunch, apps.running(app));
    return app.pid;
}

std::expected<int, OpenError> SimDesktop::State::open(const std::vector<std::string>& urls,
                                                      std::string_view applicationPath,
                                                      const OpenConfiguration& configuration) {
    // An error set for the test wins before anything is looked up, so nothing is launched.
    if (apps.openError) return std::unexpected(*apps.openError);
    const Bundle* bundle = apps.findBundle(applicationPath);
    int pid = 0;
    // There is no break, so with several instances of one path the last in the list is used.
    for (const App& app : apps.apps)
        if (app.bundlePath == applicationPath) pid = app.pid;
    // A running app can be opened even when its bundle is not found. Past this line a pid of 0
    // implies a bundle, which makes the dereference below valid.
    if (!bundle && pid == 0) return std::unexpected(cannotOpen());
    if (pid == 0) pid = launch(*bundle);
    if (configuration.activates) activate(pid);
    std::string identifier = apps.findApp(pid)->bundleIdentifier;
    for (const std::string& url : urls) {
        record.note(fmt::format("Opened {} in {}", url, apps.appName(pid)));
        if (apps.urlOpenListener) apps.urlOpenListener(identifier, url);
    }
    // Arguments are passed on whether the app was launched just now or ran already.
    if (!configuration.arguments.empty() && apps.launchListener) apps.launchListener(identifier, configuration.arguments);
    return pid;
}

void SimDesktop::State::activateSelf(bool ignoringOtherApps) {
    // The two ways of asking differ only in what is recorded; the activation is the same.
    record.record(ignoringOtherApps ? CallKind::activateSelfIgnoring : CallKind::activateSelf, apps.ownPid);
    activate(apps.ownPid);
}

std::expected<int, OpenError> SimDesktop::State::openApplication(std::string_view path,
                                                                 const OpenConfiguration& configuration) {
    // Recorded before the attempt, so a request that fails is in the record as well.
    record.record(CallKind::openApplication, 0, AXElement{}, std::string(path), AXValue{}, 0, configuration.arguments);
    return open({}, path, configuration);
}

std::expected<int, OpenError> SimDesktop::State::openURLs(const std::vector<std::string>& urls,
                                                          std::string_view applicationPath,
                                                          const OpenConfiguration& configuration) {
    // Each address gets an entry of its own, though all are then opened in one go.
    for (const auto& url : urls) record.record(CallKind::openURL, 0, AXElement{}, url);
    return open(urls, applicationPath, configuration);
}

std::expected<int, OpenError> SimDesktop::State::openURL(std::string_view url) {
    record.record(CallKind::openURL, 0, AXElement{}, std::string(url));
    // Checked here as well as in `open`, so that the set error comes before the one for an address
    // no app handles.
    if (apps.openError) return std::unexpected(*apps.openError);
    auto paths = apps.handlers(url);
    if (paths.empty()) return std::unexpected(noApplication());
    return open({std::string(url)}, paths.front(), OpenConfiguration{});
}

}  // namespace norvale::sim
