/*
 * Keeps a list of other apps' windows by reading them through accessibility on a background queue,
 * and acts on those windows. Workspace events, a timer and the window actions all lead to refresh,
 * which picks the apps, awaits read, and hands the result to apply and then followPins. apply
 * publishes the window lists and the table of accessibility elements that raise, minimize and
 * close look windows up in by id. The static helpers below hold the filtering, sorting and
 * stored-exclusion rules and work from their arguments or the platform, not from the store's
 * state.
 */
#include "Model/AppWindowStore.h"

#include "Browsers/BrowserDetection.h"
#include "Foundation/Text.h"
#include "Model/AppIcons.h"
#include "Model/PinStore.h"
#include "Platform/Platform.h"
#include "Platform/SystemInfo.h"
#include "Platform/WindowServer.h"
#include "System/KeptValues.h"
#include "System/UserDefaults.h"
#include "System/WindowFocus.h"

#include <algorithm>
#include <utility>

namespace norvale {

namespace {

// Gives nothing both when the attribute can't be read and when its value has another type, so
// callers choose one fallback for the two cases.
template <typename T>
std::optional<T> attributeAs(Accessibility& ax, AXElement element, std::string_view name) {
    auto value = ax.attribute(element, name);
    if (!value) return std::nullopt;
    if (const T* typed = std::get_if<T>(&*value)) return *typed;
    return std::nullopt;
}

// An empty identifier becomes none, which makes candidates skip the comparison with the own app.
std::optional<std::string> ownBundleID() {
    std::string own = platform::systemInfo().bundleIdentifier();
    if (own.empty()) return std::nullopt;
    return own;
}

AppWindowStore::BundleIDs installedBrowsers(BrowserDetection& detection) {
    AppWindowStore::BundleIDs browsers;
    for (const auto& browser : detection.installed()) browsers.insert(browser.bundleID);
    return browsers;
}


}  // namespace

AppWindowStore& AppWindowStore::shared() {
    static AppWindowStore store(BrowserDetection::shared(), PinStore::shared());
    return store;
}

AppWindowStore::AppWindowStore(BrowserDetection& detection, PinStore& pins) : detection(detection), pins(pins) {}

// Subscribes to the workspace events, starts the timer and asks for a first read at once, so the
// lists need not wait for the first tick.
void AppWindowStore::start() {
    for (auto event : {WorkspaceEvent::didActivate, WorkspaceEvent::didLaunch, WorkspaceEvent::didTerminate,
                       WorkspaceEvent::didHide, WorkspaceEvent::didUnhide}) {
        observers.push_back(platform::workspace().observe(event, [this](const WorkspaceNotification& notification) {
            // An icon kept for a pid that ended would otherwise show on whatever app gets the pid next.
            if (notification.event == WorkspaceEvent::didTerminate && notification.application)
                AppIcons::forget(notification.application->pid);
            spawn(refresh());
        }));
    }
    timer = MainLoop::current().every(kRefreshInterval, kRefreshTolerance, [this] { spawn(refresh()); });
    spawn(refresh());
}

// One read at a time: a call made while another read is out returns at once and is not queued, so
// a change it was meant to catch waits for the next event, action or tick.
Task<void> AppWindowStore::refresh() {
    // The lists of an earlier read stay while the feature is off or trust was withdrawn; readers check
    // `enabled` themselves.
    if (!enabled() || !platform::accessibility().isProcessTrusted() || readingFlag) co_return;
    // Set with no suspension since the check above, so no other refresh can slip in between.
    readingFlag = true;
    auto browsers = installedBrowsers(detection);
    // The same app list goes to the read and later to apply, so apps without windows are worked
    // out against what was really read.
    auto chosen = candidates(runningApps(platform::workspace().runningApplications()), browsers, excludedApps(), ownBundleID());
    // The store may be gone when the read comes back; the weak pointer tells, and no member is
    // touched once it has expired.
    std::weak_ptr<int> alive = lifetime;
    auto result = co_await detached(queues::appWindowReads, &AppWindowStore::read, chosen);
    if (alive.expired()) co_return;
    apply(chosen, result);
    // Runs after apply because it takes the new windows from the published field.
    followPins(std::set<std::int32_t>(result.failed.begin(), result.failed.end()));
    readingFlag = false;
}

void AppWindowStore::apply(const std::vector<RunningApp>& chosen, const ReadResult& result) {
    std::vector<AppWindow> listedWindows;
    listedWindows.reserve(result.windows.size());
    for (const auto& raw : result.windows) listedWindows.push_back(raw.window);
    auto empty = withoutWindows(chosen, listedWindows);
    // Replaced before the comparison below, so the elements of this read are taken even when the
    // windows look unchanged.
    elementTable = elementsOf(result.windows);
    // With nothing changed the version stays put and neither the fields nor the hook are touched.
    if (listedWindows == windowsField.peek() && empty == emptyAppsField.peek()) return;
    // The version moves first, so an observer told of the new lists already reads the new version.
    ++versionNumber;
    windowsField.set(std::move(listedWindows));
    emptyAppsField.set(std::move(empty));
    if (chainHook) chainHook();
}

// Brings the pins of app windows up to date with the last read. It returns early when no such pin
// exists, which spares the window server query.
void AppWindowStore::followPins(const std::set<std::int32_t>& failed) {
    const auto& all = pins.pins();
    bool anyAppWindow = std::any_of(all.begin(), all.end(), [](const Pin& pin) {
        return pin.window && !pin.window->isBrowserWindow;
    });
    if (!anyAppWindow) return;
    std::set<std::uint32_t> listedNumbers;
    for (const auto& window : windowsField.peek())
        if (window.windowID) listedNumbers.insert(*window.windowID);
    // Just the pinned numbers the read did not list need asking about: with 7 and 9 pinned and 7
    // listed, 9 is asked for.
    std::vector<std::uint32_t> unlisted;
    for (const auto& pin : all)
        if (pin.window && pin.window->key && pin.window->windowID && !listedNumbers.contains(*pin.window->windowID))
            unlisted.push_back(*pin.window->windowID);
    auto still = existing(unlisted);
    std::set<std::int32_t> running;
    // Taken from all running applications, not the chosen ones, so an excluded app still counts as
    // running.
    for (const auto& app : platform::workspace().runningApplications()) running.insert(app.pid);
    pins.updateAppWindows(windowsField.peek(), running, failed,
                          [&still](std::uint32_t number) { return still.contains(number); });
}

// A window with a number passes without a look-up. One known by its place must still be in the
// list under the same id and equal in every field, so a changed title or frame also makes it
// stale.
bool AppWindowStore::stillListed(const AppWindow& window) const {
    if (window.windowID) return true;
    // Places move when the app's windows change order, so the place alone may now name another window.
    std::string id = window.id();
    const auto& current = windowsField.peek();
    auto found = std::find_if(current.begin(), current.end(), [&](const AppWindow& entry) { return entry.id() == id; });
    return found != current.end() && *found == window;
}

void AppWindowStore::refreshLater() { spawn(refresh()); }

// Takes the window by value, so the coroutine owns its copy across the suspension, even when show
// was given a reference that has since ended. A stale window is not focused; a new read is asked
// for instead.
Task<void> AppWindowStore::raise(AppWindow window) {
    if (!stillListed(window)) {
        refreshLater();
        co_return;
    }
    auto& workspace = platform::workspace();
    if (auto app = workspace.runningApplication(window.pid); app && app->hidden) workspace.unhide(window.pid);
    // Stays empty when the table has no entry; focus is then left with the pid and the window
    // number.
    std::optional<AXElement> element;
    if (auto it = elementTable.find(window.id()); it != elementTable.end()) element = it->second;
    std::weak_ptr<int> alive = lifetime;
    std::int32_t pid = window.pid;
    std::optional<std::uint32_t> windowID = window.windowID;
    co_await WindowFocus::focus(pid, windowID, element);
    if (alive.expired()) co_return;
    refreshLater();
}

void AppWindowStore::show(const AppWindow& window) { spawn(raise(window)); }

// A window without an element in the table is left alone, with no new read. A stale one is not
// minimized, but the read still follows.
void AppWindowStore::minimize(const AppWindow& window) {
    auto it = elementTable.find(window.id());
    if (it == elementTable.end()) return;
    // Failures are left to the read that follows, which shows what really happened.
    if (stillListed(window)) platform::accessibility().setAttribute(it->second, ax::minimized, AXValue(true));
    refreshLater();
}

void AppWindowStore::close(const AppWindow& window) {
    auto it = elementTable.find(window.id());
    if (it == elementTable.end()) return;
    if (stillListed(window)) {
        auto& ax = platform::accessibility();
        // Closing goes through the window's own close button, as a click would, so the app can
        // still ask about unsaved changes. Without a button nothing is pressed.
        if (auto button = attributeAs<AXElement>(ax, it->second, ax::closeButton)) ax.perform(*button, ax::press);
    }
    refreshLater();
}

void AppWindowStore::hide(std::int32_t pid) {
    auto& workspace = platform::workspace();
    if (workspace.runningApplication(pid)) workspace.hide(pid);
    refreshLater();
}

bool AppWindowStore::enabled() {
    // The fallback counts when the key holds no boolean.
    return UserDefaults::app().boolean(kEnabledKey).value_or(settings::showAppWindows.fallback);
}

AppWindowStore::BundleIDs AppWindowStore::excludedApps() { return excludedIn(UserDefaults::app().value(kExcludedKey)); }

// Reads the stored value, works out the new one and writes it back whole. A stored value that is
// not an array can't be merged, so it is handed to KeptValues before the key is overwritten.
void AppWindowStore::setExcluded(const std::string& app, bool excluded) {
    auto& defaults = UserDefaults::app();
    auto written = excludedWritten(defaults.value(kExcludedKey), app, excluded);
    if (written.discarded) KeptValues::keep(defaults, kExcludedKey, std::move(*written.discarded));
    defaults.set(kExcludedKey, PlistValue(std::move(written.value)));
}

std::vector<RunningApp> AppWindowStore::listableApps() {
    auto apps = runningApps(platform::workspace().runningApplications());
    // Passes an empty exclusion set, so apps already excluded stay in this list and can be
    // included again.
    return byName(candidates(apps, installedBrowsers(BrowserDetection::shared()), {}, ownBundleID()));
}

// Returns those of the numbers the window server describes. No numbers means no query, and a
// failed query gives the same empty set as finding none.
std::set<std::uint32_t> AppWindowStore::existing(const std::vector<std::uint32_t>& numbers) {
    std::set<std::uint32_t> found;
    if (numbers.empty()) return found;
    auto described = platform::windowServer().describe(numbers);
    if (!described) return found;
    for (const auto& info : *described)
        if (info.number != 0) found.insert(info.number);
    return found;
}

std::vector<RunningApp> AppWindowStore::runningApps(const std::vector<RunningApplication>& running) {
    std::vector<RunningApp> apps;
    for (const auto& app : running) {
        // Apps with another activation policy, and those already ended, are left out before any
        // accessibility call is spent on them.
        if (app.policy != ActivationPolicy::regular || app.terminated) continue;
        std::optional<std::string> bundleID;
        if (!app.bundleIdentifier.empty()) bundleID = app.bundleIdentifier;
        // The name falls back from the localized name to the bundle identifier and then to "App",
        // so it is not empty.
        std::string name = !app.localizedName.empty() ? app.localizedName : bundleID.value_or("App");
        apps.push_back(RunningApp{app.pid, std::move(bundleID), std::move(name), app.hidden});
    }
    return apps;
}

// An app without a bundle identifier can't match the own app, the browsers or the exclusions, so
// it is kept.
std::vector<RunningApp> AppWindowStore::candidates(const std::vector<RunningApp>& apps, const BundleIDs& browsers,
                                                   const BundleIDs& excluded, const std::optional<std::string>& own) {
    std::vector<RunningApp> chosen;
    for (const auto& app : apps) {
        if (app.bundleID) {
            const std::string& id = *app.bundleID;
            if ((own && id == *own) || browsers.contains(id) || excluded.contains(id)) continue;
        }
        chosen.push_back(app);
    }
    return chosen;
}

// A missing subrole is accepted, another one than the standard window is not. The minimum side
// must be met by width and height both, but a minimized window passes at any size.
bool AppWindowStore::listed(const Candidate& candidate) {
    if (candidate.role != "AXWindow") return false;
    if (candidate.subrole && *candidate.subrole != "AXStandardWindow") return false;
    if (candidate.title.empty()) return false;
    return candidate.isMinimized || (candidate.size.width >= kMinimumSide && candidate.size.height >= kMinimumSide);
}

std::vector<RunningApp> AppWindowStore::withoutWindows(const std::vector<RunningApp>& chosen,
                                                       const std::vector<AppWindow>& windows) {
    std::set<std::int32_t> withWindows;
    for (const auto& window : windows) withWindows.insert(window.pid);
    std::vector<RunningApp> empty;
    for (const auto& app : chosen)
        if (!withWindows.contains(app.pid)) empty.push_back(app);
    return empty;
}

AppWindowStore::Elements AppWindowStore::elementsOf(const std::vector<Raw>& windows) {
    Elements table;
    // emplace keeps the first element if two windows share an id.
    for (const auto& raw : windows) table.emplace(raw.window.id(), raw.element);
    return table;
}

// No stored value, or one that is not an array, means nothing is excluded.
AppWindowStore::BundleIDs AppWindowStore::excludedIn(const std::optional<PlistValue>& stored) {
    BundleIDs identifiers;
    const PlistValue::Array* members = stored ? stored->array() : nullptr;
    if (!members) return identifiers;
    // A member of another kind is passed over alone: the other apps stay excluded.
    for (const auto& member : *members)
        if (const std::string* text = member.string()) identifiers.insert(*text);
    return identifiers;
}

// Leaves writing to the caller. Stored ["b", 5, "a"] with "c" excluded gives ["a", "b", "c", 5]:
// strings sorted, other members behind them in their old order.
AppWindowStore::ExcludedWrite AppWindowStore::excludedWritten(const std::optional<PlistValue>& stored,
                                                              const std::string& app, bool excluded) {
    ExcludedWrite result;
    const PlistValue::Array* members = stored ? stored->array() : nullptr;
    // Set when something is stored that is not an array; an absent value leaves nothing to keep.
    if (stored && !members) result.discarded = *stored;
    std::vector<std::string> identifiers;
    PlistValue::Array others;
    if (members) {
        for (const auto& member : *members) {
            if (const std::string* text = member.string()) identifiers.push_back(*text);
            else others.push_back(member);
        }
    }
    for (auto& identifier : excludedAfter(std::move(identifiers), app, excluded)) result.value.emplace_back(std::move(identifier));
    // Members this version can't read stay, after the identifiers, for the version that wrote them.
    result.value.insert(result.value.end(), std::make_move_iterator(others.begin()), std::make_move_iterator(others.end()));
    return result;
}

std::vector<std::string> AppWindowStore::excludedAfter(std::vector<std::string> stored, const std::string& app,
                                                       bool excluded) {
    // The set sorts and drops duplicates: ["b", "a", "b"] without "a" becomes ["b"]. Adding a
    // present app or removing an absent one changes no membership.
    std::set<std::string> set(std::make_move_iterator(stored.begin()), std::make_move_iterator(stored.end()));
    if (excluded)
        set.insert(app);
    else
        set.erase(app);
    return std::vector<std::string>(set.begin(), set.end());
}

std::vector<RunningApp> AppWindowStore::byName(std::vector<RunningApp> apps) {
    // A stable sort, so apps whose names compare equal keep their incoming order.
    std::stable_sort(apps.begin(), apps.end(), [](const RunningApp& left, const RunningApp& right) {
        return text::finderCompare(left.name, right.name) == std::strong_ordering::less;
    });
    return apps;
}

// Runs on the appWindowReads queue, so it works from its argument and the platform and returns its
// result rather than touching the store's fields.
AppWindowStore::ReadResult AppWindowStore::read(const std::vector<RunningApp>& apps) {
    auto& ax = platform::accessibility();
    ReadResult result;
    for (const auto& app : apps) {
        AXElement appElement = ax.applicationElement(app.pid);
        // Set before the first query to the app, so that one that doesn't answer holds up the read
        // for a bounded time.
        ax.setMessagingTimeout(appElement, kMessagingTimeout);
        auto list = attributeAs<std::vector<AXElement>>(ax, appElement, ax::windows);
        if (!list) {
            // An unreadable list is recorded apart from an empty one, so followPins can tell pins
            // which apps gave no answer.
            result.failed.push_back(app.pid);
            continue;
        }
        std::int64_t index = 0;
        for (AXElement element : *list) {
            // Counted before the filter: of three elements with the second unlisted, the windows
            // get 1 and 3.
            ++index;
            Candidate candidate{
                .role = attributeAs<std::string>(ax, element, ax::role).value_or(""),
                .subrole = attributeAs<std::string>(ax, element, ax::subrole),
                .title = attributeAs<std::string>(ax, element, ax::title).value_or(""),
                .size = attributeAs<Size>(ax, element, ax::size).value_or(Size{}),
                .isMinimized = attributeAs<bool>(ax, element, ax::minimized).value_or(false),
            };
            // The position, window number and full-screen state are asked for after this check,
            // which spares those calls for elements that are not listed.
            if (!listed(candidate)) continue;
            Point position = attributeAs<Point>(ax, element, ax::position).value_or(Point{});
            AppWindow window{
                .pid = app.pid,
                .bundleID = app.bundleID,
                .appName = app.name,
                .title = std::move(candidate.title),
                .windowID = WindowFocus::windowNumber(element),
                .index = index,
                .isMinimized = candidate.isMinimized,
                .isHidden = app.isHidden,
                .isFullScreen = attributeAs<bool>(ax, element, ax::fullScreen).value_or(false),
                .frame = Rect{position, candidate.size},
            };
            result.windows.push_back(Raw{std::move(window), element});
        }
    }
    return result;
}

}  // namespace norvale
