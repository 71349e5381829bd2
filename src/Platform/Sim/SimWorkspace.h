/*
 * Lets code written against `Workspace` run on the simulated desktop. The object keeps nothing but
 * a reference to that desktop, so queries reflect its state at the time of the call, and two
 * instances over one desktop see the same apps. Requests act on that shared state before they
 * return, while completions come later through the main loop.
 */
#pragma once

#include "Platform/Workspace.h"

namespace norvale::sim {

// The declaration is enough here because only a reference is held; the source file includes the
// full desktop state.
class SimDesktop;

// The workspace of the simulated desktop. Records each request the program makes.
class SimWorkspace final : public Workspace {
public:
    explicit SimWorkspace(SimDesktop& desktop) : desktop(desktop) {}

    std::vector<RunningApplication> runningApplications() const override;
    std::optional<RunningApplication> runningApplication(int pid) const override;
    std::vector<RunningApplication> runningApplications(std::string_view bundleIdentifier) const override;
    std::optional<RunningApplication> frontmostApplication() const override;
    bool activate(int pid) override;
    bool hide(int pid) override;
    bool unhide(int pid) override;
    bool terminate(int pid) override;
    // The handler is kept in an observer shared between the desktop and the returned subscription.
    Subscription observe(WorkspaceEvent event, std::function<void(const WorkspaceNotification&)> handler) override;
    std::vector<BundleInfo> installedApplications() const override;
    std::optional<BundleInfo> bundle(std::string_view path) const override;
    std::string displayName(std::string_view path) const override;
    std::optional<std::string> urlForApplication(std::string_view bundleIdentifier) const override;
    std::vector<std::string> urlsForApplicationsToOpen(std::string_view url) const override;
    std::optional<std::string> urlForApplicationToOpen(std::string_view url) const override;
    void open(std::string_view url, OpenCompletion completion) override;
    void open(std::vector<std::string> urls, std::string_view applicationPath, const OpenConfiguration& configuration,
              OpenCompletion completion) override;
    void openApplication(std::string_view applicationPath, const OpenConfiguration& configuration,
                         OpenCompletion completion) override;
    bool activateFileViewerSelecting(const std::vector<std::string>& paths) override;
    Image icon(std::string_view path) const override;
    // Empty only when no app has this pid; the overload for paths gives an image in every case.
    std::optional<Image> icon(int pid) const override;

private:
    // Not owned; the desktop must outlive this object.
    SimDesktop& desktop;
};

}  // namespace norvale::sim
