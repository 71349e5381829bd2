#pragma once

// Running and installed applications, opening URLs and apps, icons, and the workspace's notifications.
// Apps are values read fresh at each call; nothing here keeps a live reference to a process.

#include "Platform/Image.h"
#include "Platform/Subscription.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norvale {

enum class ActivationPolicy { regular, accessory, prohibited };

struct RunningApplication {
    int pid = 0;
    std::string bundleIdentifier;  // empty when the process has none
    std::string localizedName;
    std::string bundlePath;        // the bundle's file path, "/Applications/Safari.app"; empty when none
    ActivationPolicy policy = ActivationPolicy::regular;
    bool hidden = false;
    bool terminated = false;

    bool operator==(const RunningApplication&) const = default;
};

// One entry of an info list's URL types.
struct URLType {
    std::string name;
    std::vector<std::string> schemes;

    bool operator==(const URLType&) const = default;
};

// An application bundle on disk with the info-list values the program reads. Absent keys stay nullopt.
struct BundleInfo {
    std::string path;
    std::optional<std::string> identifier;   // CFBundleIdentifier
    std::optional<std::string> name;         // CFBundleName
    std::optional<std::string> displayName;  // CFBundleDisplayName
    std::optional<std::string> version;      // CFBundleShortVersionString
    std::vector<URLType> urlTypes;           // CFBundleURLTypes

    bool operator==(const BundleInfo&) const = default;
};

struct OpenError {
    int code = 0;
    std::string localizedDescription;

    bool operator==(const OpenError&) const = default;
};

struct OpenConfiguration {
    bool activates = true;
    std::vector<std::string> arguments;
};

enum class WorkspaceEvent { didLaunch, didTerminate, didActivate, didHide, didUnhide, willSleep, didWake };

struct WorkspaceNotification {
    WorkspaceEvent event = WorkspaceEvent::didLaunch;
    std::optional<RunningApplication> application;  // absent for sleep and wake
};

class Workspace {
public:
    using OpenCompletion = std::function<void(std::optional<OpenError>)>;

    virtual ~Workspace() = default;

    // Every running process with a bundle or a window, in the system's order.
    virtual std::vector<RunningApplication> runningApplications() const = 0;
    virtual std::optional<RunningApplication> runningApplication(int pid) const = 0;
    virtual std::vector<RunningApplication> runningApplications(std::string_view bundleIdentifier) const = 0;
    virtual std::optional<RunningApplication> frontmostApplication() const = 0;

    // Requests to a running app; false when no such app runs. `terminate` asks politely: the app may
    // stay, and its termination arrives later as a notification.
    virtual bool activate(int pid) = 0;
    virtual bool hide(int pid) = 0;
    virtual bool unhide(int pid) = 0;
    virtual bool terminate(int pid) = 0;

    // Posted on the main loop, in the order the events happened.
    [[nodiscard]] virtual Subscription observe(WorkspaceEvent event,
                                               std::function<void(const WorkspaceNotification&)> handler) = 0;

    // The installed application bundles, and the bundle at a path (nullopt when none is there).
    virtual std::vector<BundleInfo> installedApplications() const = 0;
    virtual std::optional<BundleInfo> bundle(std::string_view path) const = 0;
    // The name the file viewer shows for a path ("Safari.app").
    virtual std::string displayName(std::string_view path) const = 0;

    // Bundle path of the app with that identifier, nullopt when none is installed.
    virtual std::optional<std::string> urlForApplication(std::string_view bundleIdentifier) const = 0;
    // Bundle paths of every app that can open `url`, default handler first; and the default alone.
    virtual std::vector<std::string> urlsForApplicationsToOpen(std::string_view url) const = 0;
    virtual std::optional<std::string> urlForApplicationToOpen(std::string_view url) const = 0;

    // Opening: the completion runs on the main loop once, with an error or nullopt for success.
    virtual void open(std::string_view url, OpenCompletion completion) = 0;
    virtual void open(std::vector<std::string> urls, std::string_view applicationPath,
                      const OpenConfiguration& configuration, OpenCompletion completion) = 0;
    virtual void openApplication(std::string_view applicationPath, const OpenConfiguration& configuration,
                                 OpenCompletion completion) = 0;
    // Shows the items selected in the file viewer; false when there are none.
    virtual bool activateFileViewerSelecting(const std::vector<std::string>& paths) = 0;

    // The icon the file viewer shows for a path (an app's own icon for a bundle), and a running app's.
    virtual Image icon(std::string_view path) const = 0;
    virtual std::optional<Image> icon(int pid) const = 0;
};

}  // namespace norvale
