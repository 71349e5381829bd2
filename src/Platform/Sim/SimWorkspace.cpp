#include "Platform/Sim/SimWorkspace.h"

#include "Platform/Sim/SimDesktop.h"
#include "Runtime/MainLoop.h"

namespace norvale::sim {

namespace {

using Call = SimDesktop::Call;
using CallKind = SimDesktop::CallKind;

Call request(CallKind kind, int pid) {
    Call call;
    call.kind = kind;
    call.pid = pid;
    return call;
}

// Completions arrive on the main loop on a later turn, as the system's do.
void complete(Workspace::OpenCompletion completion, std::optional<OpenError> error) {
    if (!completion || !MainLoop::isInstalled()) return;
    MainLoop::current().post([completion = std::move(completion), error = std::move(error)] { completion(error); });
}

std::optional<OpenError> outcome(const std::expected<int, OpenError>& result) {
    if (result) return std::nullopt;
    return result.error();
}

}  // namespace

std::vector<RunningApplication> SimWorkspace::runningApplications() const { return desktop.runningApplications(); }

std::optional<RunningApplication> SimWorkspace::runningApplication(int pid) const {
    return desktop.runningApplication(pid);
}

std::vector<RunningApplication> SimWorkspace::runningApplications(std::string_view bundleIdentifier) const {
    std::vector<RunningApplication> list;
    for (auto& app : desktop.runningApplications())
        if (app.bundleIdentifier == bundleIdentifier) list.push_back(std::move(app));
    return list;
}

std::optional<RunningApplication> SimWorkspace::frontmostApplication() const {
    int pid = desktop.frontmostPid();
    if (pid == 0) return std::nullopt;
    return desktop.runningApplication(pid);
}

bool SimWorkspace::activate(int pid) {
    desktop.recordCall(request(CallKind::activate, pid));
    return desktop.activate(pid);
}

bool SimWorkspace::hide(int pid) {
    desktop.recordCall(request(CallKind::hide, pid));
    return desktop.hide(pid);
}

bool SimWorkspace::unhide(int pid) {
    desktop.recordCall(request(CallKind::unhide, pid));
    return desktop.unhide(pid);
}

bool SimWorkspace::terminate(int pid) {
    desktop.recordCall(request(CallKind::terminate, pid));
    return desktop.requestTerminate(pid);
}

Subscription SimWorkspace::observe(WorkspaceEvent event, std::function<void(const WorkspaceNotification&)> handler) {
    return desktop.observe(event, std::move(handler));
}

std::vector<BundleInfo> SimWorkspace::installedApplications() const {
    std::vector<BundleInfo> list;
    for (auto& bundle : desktop.bundles()) list.push_back(std::move(bundle.info));
    return list;
}

std::optional<BundleInfo> SimWorkspace::bundle(std::string_view path) const {
    auto found = desktop.bundle(path);
    if (!found) return std::nullopt;
    return found->info;
}

std::string SimWorkspace::displayName(std::string_view path) const { return desktop.displayName(path); }

std::optional<std::string> SimWorkspace::urlForApplication(std::string_view bundleIdentifier) const {
    for (const auto& bundle : desktop.bundles())
        if (bundle.info.identifier == bundleIdentifier) return bundle.path;
    return std::nullopt;
}

std::vector<std::string> SimWorkspace::urlsForApplicationsToOpen(std::string_view url) const {
    return desktop.handlers(url);
}

std::optional<std::string> SimWorkspace::urlForApplicationToOpen(std::string_view url) const {
    auto paths = desktop.handlers(url);
    if (paths.empty()) return std::nullopt;
    return paths.front();
}

void SimWorkspace::open(std::string_view url, OpenCompletion completion) {
    complete(std::move(completion), outcome(desktop.openURL(url)));
}

void SimWorkspace::open(std::vector<std::string> urls, std::string_view applicationPath,
                        const OpenConfiguration& configuration, OpenCompletion completion) {
    complete(std::move(completion), outcome(desktop.openURLs(urls, applicationPath, configuration)));
}

void SimWorkspace::openApplication(std::string_view applicationPath, const OpenConfiguration& configuration,
                                   OpenCompletion completion) {
    complete(std::move(completion), outcome(desktop.openApplication(applicationPath, configuration)));
}

bool SimWorkspace::activateFileViewerSelecting(const std::vector<std::string>& paths) {
    return desktop.revealInFileViewer(paths);
}

Image SimWorkspace::icon(std::string_view path) const { return desktop.icon(path); }

std::optional<Image> SimWorkspace::icon(int pid) const { return desktop.appIcon(pid); }

}  // namespace norvale::sim
