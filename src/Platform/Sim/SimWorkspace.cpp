/*
 * Serves workspace queries and requests from the simulated desktop's state. Queries take an
 * access, find the app or bundle and return values built from it. Activating, hiding, unhiding,
 * terminating and revealing files are recorded before they take effect or give their answer. The
 * open methods do their work at once, turn the result into an optional error with `outcome`, and
 * leave only the caller's completion to `complete`, which posts it to the main loop.
 */
#include "Platform/Sim/SimWorkspace.h"

#include "Foundation/Files.h"
#include "Platform/Sim/AppIconArt.h"
#include "Platform/Sim/SimDesktop+State.h"
#include "Runtime/MainLoop.h"

#include <fmt/format.h>

#include <filesystem>

namespace norvale::sim {

namespace {

using CallKind = SimDesktop::CallKind;

// Completions arrive on the main loop on a later turn, as the system's do.
void complete(Workspace::OpenCompletion completion, std::optional<OpenError> error) {
    // Without a main loop the completion is dropped, but the open has already been carried out by
    // then.
    if (!completion || !MainLoop::isInstalled()) return;
    // Both values are moved into the posted function because it runs after this call has returned.
    MainLoop::current().post([completion = std::move(completion), error = std::move(error)] { completion(error); });
}

// Completions take an optional error, so success becomes an empty optional and the integer it
// carried is dropped.
std::optional<OpenError> outcome(const std::expected<int, OpenError>& result) {
    if (result) return std::nullopt;
    return result.error();
}

}  // namespace

std::vector<RunningApplication> SimWorkspace::runningApplications() const {
    auto state = desktop.access();
    std::vector<RunningApplication> list;
    for (const auto& app : state->apps.apps) list.push_back(state->apps.running(app));
    return list;
}

std::optional<RunningApplication> SimWorkspace::runningApplication(int pid) const {
    auto state = desktop.access();
    const auto* app = state->apps.findApp(pid);
    if (!app) return std::nullopt;
    return state->apps.running(*app);
}

std::vector<RunningApplication> SimWorkspace::runningApplications(std::string_view bundleIdentifier) const {
    auto state = desktop.access();
    std::vector<RunningApplication> list;
    for (const auto& app : state->apps.apps)
        if (app.bundleIdentifier == bundleIdentifier) list.push_back(state->apps.running(app));
    return list;
}

std::optional<RunningApplication> SimWorkspace::frontmostApplication() const {
    // The access taken for the argument lasts until the whole statement ends, so
    // `runningApplication` takes a second one inside it; `access` has to allow that nesting. A
    // front pid that matches no app gives nothing.
    return runningApplication(desktop.access()->apps.frontmost);
}

bool SimWorkspace::activate(int pid) {
    auto state = desktop.access();
    // The request is recorded even when the pid turns out to match no app.
    state->record.record(CallKind::activate, pid);
    return state->activate(pid);
}

bool SimWorkspace::hide(int pid) {
    // This access ends with the statement, so none is held here when `desktop.hide` runs. `unhide`
    // and `terminate` follow the same pattern.
    desktop.access()->record.record(CallKind::hide, pid);
    return desktop.hide(pid);
}

bool SimWorkspace::unhide(int pid) {
    desktop.access()->record.record(CallKind::unhide, pid);
    return desktop.unhide(pid);
}

bool SimWorkspace::terminate(int pid) {
    desktop.access()->record.record(CallKind::terminate, pid);
    return desktop.requestTerminate(pid);
}

Subscription SimWorkspace::observe(WorkspaceEvent event, std::function<void(const WorkspaceNotification&)> handler) {
    // One observer, holding the event and its handler, goes both to the desktop's list and to the
    // returned subscription.
    auto observer = std::make_shared<DesktopApps::WorkspaceObserver>(DesktopApps::WorkspaceObserver{event, std::move(handler)});
    desktop.access()->apps.workspaceObservers.push_back(observer);
    return Subscription(observer);
}

std::vector<BundleInfo> SimWorkspace::installedApplications() const {
    std::vector<BundleInfo> list;
    for (auto& bundle : desktop.access()->apps.sortedBundles()) list.push_back(std::move(bundle.info));
    return list;
}

std::optional<BundleInfo> SimWorkspace::bundle(std::string_view path) const {
    auto state = desktop.access();
    const auto* found = state->apps.findBundle(path);
    if (!found) return std::nullopt;
    // Returned as a copy, so the caller does not depend on the state once the access has ended.
    return found->info;
}

// Worked out from the path text alone, so a path with no bundle on the desktop gets a name too.
std::string SimWorkspace::displayName(std::string_view path) const { return std::string(files::lastComponent(path)); }

std::optional<std::string> SimWorkspace::urlForApplication(std::string_view bundleIdentifier) const {
    // When several bundles share an identifier, the first in sorted order wins.
    for (const auto& bundle : desktop.access()->apps.sortedBundles())
        if (bundle.info.identifier == bundleIdentifier) return bundle.path;
    return std::nullopt;
}

std::vector<std::string> SimWorkspace::urlsForApplicationsToOpen(std::string_view url) const {
    return desktop.access()->apps.handlers(url);
}

std::optional<std::string> SimWorkspace::urlForApplicationToOpen(std::string_view url) const {
    auto paths = urlsForApplicationsToOpen(url);
    if (paths.empty()) return std::nullopt;
    // The first handler in the list counts as the default one, so the order `handlers` gives
    // decides which app is chosen.
    return paths.front();
}

void SimWorkspace::open(std::string_view url, OpenCompletion completion) {
    // `openURL` runs while the arguments are evaluated, before `complete` is entered, so the
    // desktop has already changed when the completion arrives.
    complete(std::move(completion), outcome(desktop.access()->openURL(url)));
}

void SimWorkspace::open(std::vector<std::string> urls, std::string_view applicationPath,
                        const OpenConfiguration& configuration, OpenCompletion completion) {
    complete(std::move(completion), outcome(desktop.access()->openURLs(urls, applicationPath, configuration)));
}

void SimWorkspace::openApplication(std::string_view applicationPath, const OpenConfiguration& configuration,
                                   OpenCompletion completion) {
    complete(std::move(completion), outcome(desktop.access()->openApplication(applicationPath, configuration)));
}

bool SimWorkspace::activateFileViewerSelecting(const std::vector<std::string>& paths) {
    auto state = desktop.access();
    for (const auto& path : paths) {
        state->record.record(CallKind::revealInFileViewer, 0, AXElement{}, path);
        state->record.note(fmt::format("Showed {} in the file viewer", path));
    }
    // True as soon as one path was given; whether the paths exist is not checked.
    return !paths.empty();
}

Image SimWorkspace::icon(std::string_view path) const {
    auto state = desktop.access();
    if (const auto* bundle = state->apps.findBundle(path)) {
        if (bundle->icon) return *bundle->icon;
        // A bundle without its own icon gets one drawn from its identifier, or from its path when
        // it has no identifier.
        return AppIconArt::icon(bundle->info.identifier.value_or(bundle->path));
    }
    std::error_code error;
    // This looks at the real file system, not the simulated desktop. The `error` argument keeps a
    // failed lookup from throwing, so a missing path gets the "document" icon.
    return AppIconArt::icon(std::filesystem::is_directory(std::filesystem::path(path), error) ? "folder" : "document");
}

std::optional<Image> SimWorkspace::icon(int pid) const {
    auto state = desktop.access();
    const auto* app = state->apps.findApp(pid);
    if (!app) return std::nullopt;
    if (app->icon) return *app->icon;
    // The app's own icon comes first, then its bundle's, then one drawn from the identifier. An
    // app named "Notes" with no identifier and no icon gets one drawn from "Notes".
    if (const auto* bundle = state->apps.findBundle(app->bundlePath); bundle && bundle->icon) return *bundle->icon;
    return AppIconArt::icon(app->bundleIdentifier.empty() ? app->name : app->bundleIdentifier);
}

}  // namespace norvale::sim
