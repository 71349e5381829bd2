#include "Model/BackHistory.h"

#include "Platform/Platform.h"
#include "Platform/SystemInfo.h"
#include "Runtime/Localized.h"

#include <algorithm>
#include <set>
#include <utility>

namespace norvale {

namespace {

// Whether a place names the focused window, or no window when none is focused or its number is unknown.
// Compared field by field: comparing two optional numbers here makes g++ 12 warn falsely of an
// uninitialised read in optimised builds.
bool sameWindow(const std::optional<std::uint32_t>& placeWindow, const std::optional<WindowFocus::Focused>& focused) {
    if (!focused || !focused->windowID) return !placeWindow.has_value();
    return placeWindow.has_value() && *placeWindow == *focused->windowID;
}

}  // namespace

BackHistory::BackHistory(TabStore& tabStore, const BrowserRegistry& registry) : tabStore(tabStore), registry(registry) {}

void BackHistory::start() {
    Workspace& workspace = platform::workspace();
    activated = workspace.observe(WorkspaceEvent::didActivate, [this](const WorkspaceNotification&) {
        watchFrontApp();
        changed();
    });
    terminated = workspace.observe(WorkspaceEvent::didTerminate, [this](const WorkspaceNotification& notification) {
        if (!notification.application) return;
        int pid = notification.application->pid;
        auto kept = placesField.peek();
        std::erase_if(kept, [pid](const Place& place) { return place.pid == pid; });
        placesField.set(std::move(kept));
    });
    watchFrontApp();
    changed();
}

std::optional<RunningApplication> BackHistory::recordableFront() const {
    auto front = platform::workspace().frontmostApplication();
    if (!front || front->pid == platform::systemInfo().processIdentifier()) return std::nullopt;
    // Menu-bar utilities and other apps without a regular policy are never places to go back to.
    if (front->policy != ActivationPolicy::regular) return std::nullopt;
    return front;
}

bool BackHistory::isRunning(int pid) const {
    auto app = platform::workspace().runningApplication(pid);
    return app && !app->terminated;
}

void BackHistory::watchFrontApp() {
    auto front = platform::workspace().frontmostApplication();
    // While this program is in front the previous app's observer stays: it is where the user goes back to.
    if (!front || front->pid == platform::systemInfo().processIdentifier()) return;
    if (observedPID == front->pid) return;
    observer.reset();
    observedPID.reset();

    Accessibility& accessibility = platform::accessibility();
    if (!accessibility.isProcessTrusted()) return;
    auto made = accessibility.makeObserver(front->pid, [this](AXElement, const std::string&) { changed(); });
    if (!made) return;
    AXElement application = accessibility.applicationElement(front->pid);
    (*made)->add(application, ax::focusedWindowChanged);
    (*made)->add(application, ax::mainWindowChanged);
    // A browser's window title follows its selected tab, so a retitled window is a new place.
    if (!front->bundleIdentifier.empty() && registry.kind(front->bundleIdentifier)) {
        (*made)->add(application, ax::titleChanged);
    }
    observer = std::move(*made);
    observedPID = front->pid;
}

void BackHistory::changed() {
    settleTimer = MainLoop::current().after(settle, [this] { spawn(record()); });
}

Place BackHistory::placeOf(const RunningApplication& app, const std::optional<WindowFocus::Focused>& focused) const {
    Place place;
    place.pid = app.pid;
    if (!app.bundleIdentifier.empty()) place.bundleID = app.bundleIdentifier;
    place.appName = app.localizedName.empty() ? tr("App", "The name of an app in the back history when it has none")
                                              : app.localizedName;
    if (focused) {
        place.windowID = focused->windowID;
        place.window = focused->element;
        place.windowTitle = focused->title;
    }
    place.at = MainLoop::current().now();
    return place;
}

Task<void> BackHistory::record() {
    if (burstState) co_return;
    auto front = recordableFront();
    if (!front) co_return;
    auto focused = WindowFocus::focusedWindow(front->pid);
    std::optional<BrowserTab> tab;
    if (!front->bundleIdentifier.empty()) {
        auto source = tabStore.source(std::string_view(front->bundleIdentifier));
        if (source && tabStore.readable().contains(source->kind().bundleID)) {
            // Each question is named before it is awaited (see `stepTo`).
            auto asking = tabStore.noteFront(source);
            tab = co_await std::move(asking);
            if (!tab) {
                co_await sleep(tabRetry);
                auto askingAgain = tabStore.noteFront(source);
                tab = co_await std::move(askingAgain);
            }
        }
    }
    // The user may have moved on while the browser answered.
    if (burstState) co_return;
    auto now = platform::workspace().frontmostApplication();
    if (!now || now->pid != front->pid) co_return;
    Place place = placeOf(*front, focused);
    place.tab = std::move(tab);
    push(std::move(place));
}

void BackHistory::browserTabSeen(const BrowserTab& tab) {
    const auto& current = placesField.peek();
    if (current.empty()) return;
    const Place& first = current.front();
    if (first.bundleID != tab.browser.bundleID) return;
    if (first.tab && first.tab->recentKey() == tab.recentKey()) return;
    changed();
}

std::vector<Place> BackHistory::pushed(std::vector<Place> places, Place place) {
    std::string key = place.key();
    std::erase_if(places, [&key](const Place& old) { return old.key() == key; });
    places.insert(places.begin(), std::move(place));
    if (places.size() > limit) places.resize(limit);
    return places;
}

void BackHistory::push(Place place) {
    // Places compare by key: a place pushed again on top keeps its new title and time but tells no reader.
    placesField.store(pushed(placesField.peek(), std::move(place)));
}

bool BackHistory::resolved(std::vector<Place>& places, const std::vector<BrowserTab>& tabs,
                           const BrowserRegistry& registry) {
    bool any = false;
    for (Place& place : places) {
        if (place.tab || !place.isBrowser(registry) || place.windowTitle.empty()) continue;
        auto match = std::find_if(tabs.begin(), tabs.end(), [&place](const BrowserTab& tab) {
            return tab.browser.bundleID == *place.bundleID && tab.isActiveInWindow && !tab.title.empty() &&
                   place.windowTitle.starts_with(tab.title);
        });
        if (match == tabs.end()) continue;
        place.tab = *match;
        any = true;
    }
    if (!any) return false;
    std::set<std::string> seen;
    std::erase_if(places, [&seen](const Place& place) { return !seen.insert(place.key()).second; });
    return true;
}

void BackHistory::resolveTabs(const std::vector<BrowserTab>& tabs) {
    if (burstState) return;
    auto updated = placesField.peek();
    if (resolved(updated, tabs, registry)) placesField.set(std::move(updated));
}

std::vector<Place> BackHistory::behind() const {
    const auto& current = placesField.get();
    std::vector<Place> reachable;
    if (current.size() < 2) return reachable;
    auto live = WindowFocus::liveWindowIDs();
    for (auto place = current.begin() + 1; place != current.end(); ++place) {
        if (!isRunning(place->pid)) continue;
        if (place->windowID && !live.contains(*place->windowID)) continue;
        reachable.push_back(*place);
    }
    return reachable;
}

void BackHistory::removeUnreachable() {
    auto live = WindowFocus::liveWindowIDs();
    auto kept = placesField.peek();
    std::erase_if(kept, [&](const Place& place) {
        return !isRunning(place.pid) || (place.windowID && !live.contains(*place.windowID));
    });
    placesField.set(std::move(kept));
}

void BackHistory::removePlaces(const std::string& key) {
    auto kept = placesField.peek();
    std::erase_if(kept, [&key](const Place& place) { return place.key() == key; });
    placesField.set(std::move(kept));
}

void BackHistory::step(int delta) {
    if (!burstState) {
        // A record still settling would land in the middle of the walk; the place in front is noted now.
        settleTimer.cancel();
        noteCurrentIfUnrecorded();
        removeUnreachable();
        burstState = Burst{.places = placesField.peek(), .cursor = 0};
    }
    std::ptrdiff_t target = burstState->cursor + delta;
    if (target < 0 || target >= std::ptrdiff_t(burstState->places.size())) {
        extendBurst();
        return;
    }
    burstState->cursor = target;
    extendBurst();
    spawn(stepTo(burstState->places[std::size_t(target)], target, delta));
}

Task<void> BackHistory::stepTo(Place place, std::ptrdiff_t target, int delta) {
    // Tasks are named before they are awaited: g++ 12 destroys a by-value argument made inside a
    // co_await expression twice.
    Task<bool> restoring = restore(place);
    if (co_await std::move(restoring)) co_return;
    if (!burstState || target >= std::ptrdiff_t(burstState->places.size())) co_return;
    std::string key = place.key();
    if (burstState->places[std::size_t(target)].key() != key) co_return;
    burstState->places.erase(burstState->places.begin() + target);
    burstState->cursor = std::max<std::ptrdiff_t>(delta > 0 ? target - 1 : target, 0);
    removePlaces(key);
    // The walk goes on to the next place in the same direction.
    step(delta);
}

void BackHistory::extendBurst() {
    burstTimer = MainLoop::current().after(burstPause, [this] { endBurst(); });
}

std::vector<Place> BackHistory::endOfBurst(Burst burst, double now) {
    auto& list = burst.places;
    if (burst.cursor >= 0 && burst.cursor < std::ptrdiff_t(list.size())) {
        Place reached = std::move(list[std::size_t(burst.cursor)]);
        list.erase(list.begin() + burst.cursor);
        reached.at = now;
        list.insert(list.begin(), std::move(reached));
    }
    return std::move(list);
}

void BackHistory::endBurst() {
    if (!burstState) return;
    auto list = endOfBurst(std::move(*burstState), MainLoop::current().now());
    burstState.reset();
    // The frozen list does not hear of apps that quit during the walk; their places must not come back,
    // nor name another app that is given the same process identifier later.
    std::erase_if(list, [this](const Place& place) { return !isRunning(place.pid); });
    placesField.store(std::move(list));
    changed();
}

void BackHistory::noteCurrentIfUnrecorded() {
    auto front = recordableFront();
    if (!front) return;
    auto focused = WindowFocus::focusedWindow(front->pid);
    const auto& current = placesField.peek();
    if (!current.empty() && current.front().pid == front->pid && sameWindow(current.front().windowID, focused)) return;
    push(placeOf(*front, focused));
}

Task<bool> BackHistory::restore(Place place) {
    if (!isRunning(place.pid)) co_return false;
    if (place.windowID && !WindowFocus::liveWindowIDs().contains(*place.windowID)) co_return false;
    co_await WindowFocus::focus(place.pid, place.windowID, place.window);
    if (place.tab) {
        if (auto source = tabStore.source(place.tab->browser)) {
            // A browser that refuses to select the tab still has the window in front: that counts.
            auto selecting = source->activate(*place.tab);
            auto selected = co_await std::move(selecting);
            (void)selected;
        }
    }
    co_return true;
}

Task<void> BackHistory::goTo(Place place) {
    Task<bool> restoring = restore(place);
    if (co_await std::move(restoring)) {
        place.at = MainLoop::current().now();
        push(std::move(place));
    } else {
        removePlaces(place.key());
    }
}

void BackHistory::go(Place place) { spawn(goTo(std::move(place))); }

}  // namespace norvale
