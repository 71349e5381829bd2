#pragma once

// The simulated desktop's apps and windows: installed bundles, running apps in launch order, windows
// front to back as the window server stacks them, the front app, and the program's own application
// object. The workspace, the window server and the application object read and change this part.

#include "Platform/Sim/SimDesktop.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norvale::sim {

struct DesktopApps {
    struct WorkspaceObserver {
        WorkspaceEvent event;
        std::function<void(const WorkspaceNotification&)> handler;
    };
    using App = SimDesktop::App;
    using Bundle = SimDesktop::Bundle;
    using Window = SimDesktop::Window;

    int ownPid = 0;
    int nextPid = 400;
    std::uint32_t nextWindowNumber = 100;
    std::vector<Bundle> bundles;
    std::vector<App> apps;        // running, in launch order
    std::vector<Window> windows;  // front to back
    int frontmost = 0;
    std::map<std::string, std::string, std::less<>> defaultHandlers;
    std::optional<OpenError> openError;
    std::function<void(const std::string&, const std::string&)> urlOpenListener;
    std::function<void(const std::string&, const std::vector<std::string>&)> launchListener;
    std::function<void(std::uint32_t, const std::optional<SimDesktop::TabStrip>&)> tabStripListener;
    bool windowListAvailable = true;
    std::map<int, std::optional<std::uint32_t>> lastMainWindow;
    std::vector<std::weak_ptr<WorkspaceObserver>> workspaceObservers;
    // The home folder whose disk holds the bundles as real folders; none: bundles are not on a disk.
    std::optional<std::filesystem::path> disk;

    // The program's application object
    std::optional<Appearance> ownAppearance;
    std::vector<std::weak_ptr<std::function<void()>>> becomeActiveObservers;
    std::vector<std::weak_ptr<std::function<void()>>> resignActiveObservers;
    std::function<void()> terminateHandler;
    bool terminateRequested = false;

    App* findApp(int pid);
    const App* findApp(int pid) const;
    Window* findWindow(std::uint32_t number);
    const Window* findWindow(std::uint32_t number) const;
    const Bundle* findBundle(std::string_view path) const;
    const Bundle* findBundleByIdentifier(std::string_view identifier) const;
    // Bundles by path, the order the workspace lists them in.
    std::vector<Bundle> sortedBundles() const;
    std::string appName(int pid) const;
    RunningApplication running(const App& app) const;
    // The app's main window: its frontmost window of the normal layer that is not minimized.
    std::optional<std::uint32_t> mainWindow(int pid) const;
    // The apps that open the URL's scheme: the default one first, then every bundle claiming it.
    std::vector<std::string> handlers(std::string_view url) const;
    // The window server's view, front to back; none while the window list is unavailable.
    std::optional<std::vector<WindowInfo>> windowList(WindowListOptions options) const;

    // Makes the bundle's folder on the disk, when there is one.
    void placeOnDisk(const Bundle& bundle) const;
    void notifyWorkspace(WorkspaceEvent event, std::optional<RunningApplication> app);
    void notifyOwnActivation(bool becameActive);
};

}  // namespace norvale::sim
