#pragma once

// The desktop's state and the helpers its parts share. Reached only with the desktop's mutex held.

#include "Platform/Sim/SimDesktop.h"

#include <map>
#include <set>
#include <tuple>

namespace norvale::sim {

struct SimDesktop::State {
    struct WorkspaceObserver {
        WorkspaceEvent event;
        std::function<void(const WorkspaceNotification&)> handler;
    };
    struct ObserverState {
        int pid = 0;
        Accessibility::ObserverCallback callback;
        std::vector<std::pair<AXElement, std::string>> registrations;
    };
    struct LocalMonitor {
        EventMask mask;
        Events::LocalHandler handler;
    };
    struct GlobalMonitor {
        EventMask mask;
        Events::GlobalHandler handler;
    };
    struct HeldHotKey {
        std::uint16_t keyCode;
        std::uint32_t modifiers;
        std::string holder;
    };
    struct RegisteredHotKey {
        HotKeys::HotKeyRef ref;
        HotKeyRegistration registration;
    };
    using ElementKey = std::pair<int, std::uint64_t>;
    using AttributeKey = std::tuple<int, std::uint64_t, std::string>;

    // Screens and settings
    std::vector<Screen> screens;
    std::size_t mainScreen = 0;
    Point pointer;
    bool reduceMotion = false;
    Appearance systemAppearance = Appearance::aqua;
    std::optional<Appearance> ownAppearance;

    // Apps and windows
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
    std::function<void(std::uint32_t, const std::optional<TabStrip>&)> tabStripListener;
    bool windowListAvailable = true;
    std::map<int, std::optional<std::uint32_t>> lastMainWindow;

    // Accessibility
    bool trusted = true;
    bool promptShown = false;
    std::map<ElementKey, double> timeouts;
    std::map<AttributeKey, double> delays;
    std::map<AttributeKey, AXError> errors;
    std::map<int, double> appDelays;
    std::vector<std::weak_ptr<ObserverState>> observers;
    std::map<PrivateCall, bool> privateCalls{
        {PrivateCall::setFrontProcess, true}, {PrivateCall::getProcessForPID, true}, {PrivateCall::axGetWindow, true}};

    // The program's application object
    std::vector<std::weak_ptr<std::function<void()>>> becomeActiveObservers;
    std::vector<std::weak_ptr<std::function<void()>>> resignActiveObservers;
    std::function<void()> terminateHandler;
    bool terminateRequested = false;

    std::vector<std::weak_ptr<WorkspaceObserver>> workspaceObservers;

    // Events
    std::vector<std::weak_ptr<LocalMonitor>> localMonitors;
    std::vector<std::weak_ptr<GlobalMonitor>> globalMonitors;
    std::uint64_t modifierFlags = 0;
    std::set<std::uint16_t> keysDown;
    double keyRepeatDelay = 0.5;
    double keyRepeatInterval = 0.083;

    // Hot keys
    std::vector<HeldHotKey> heldHotKeys;
    std::vector<RegisteredHotKey> registeredHotKeys;
    HotKeys::HotKeyRef nextHotKeyRef = 1;
    std::shared_ptr<HotKeys::Handler> hotKeyHandler;
    std::string keyboardLayout = "com.apple.keylayout.US";
    bool layoutDataAvailable = true;

    // Record
    std::vector<Call> calls;
    std::vector<std::string> journal;
    std::function<void(const std::string&)> echo;

    // ----- helpers -----
    App* findApp(int pid);
    const App* findApp(int pid) const;
    Window* findWindow(std::uint32_t number);
    const Window* findWindow(std::uint32_t number) const;
    const Bundle* findBundle(std::string_view path) const;
    const Bundle* findBundleByIdentifier(std::string_view identifier) const;
    std::string appName(int pid) const;
    RunningApplication running(const App& app) const;

    void note(std::string line);
    void record(Call call);
    void record(CallKind kind, int pid = 0, AXElement element = {}, std::string name = {}, AXValue value = {},
                std::uint32_t window = 0, std::vector<std::string> arguments = {});
    static void post(std::function<void()> job);

    void notifyWorkspace(WorkspaceEvent event, std::optional<RunningApplication> app);
    void notifyOwnActivation(bool becameActive);
    void notifyAccessibility(int pid, AXElement element, const std::string& name);

    // Moves the app in front and tells whoever listens; false when it does not run.
    bool activate(int pid);
    // The next app to take the front when `leaving` stops being in front.
    void passFrontmostOn(int leaving);
    void removeApp(int pid);
    std::optional<std::uint32_t> mainWindow(int pid) const;
    // Posts focus and main-window changes for every app whose main window moved since the last call.
    void refreshFocus();
    void selectTab(Window& window, int index);
    void closeTab(Window& window, int index);
    void closeWindow(std::uint32_t number);
    void raise(std::uint32_t number);
    int launch(const Bundle& bundle);
    std::expected<int, OpenError> open(const std::vector<std::string>& urls, std::string_view applicationPath,
                                       const OpenConfiguration& configuration);
};

}  // namespace norvale::sim
