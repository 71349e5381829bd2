#pragma once

// The simulated Mac's desktop: one coherent model behind every desktop service (workspace, window
// server, accessibility, screens, events, hot keys, the application object). Tests and staged runs build
// a desktop with the calls here, run the program against it and look at what the desktop saw; the
// program reaches it only through the simulated services, which implement their platform interfaces on
// the desktop's state directly.
//
// The state comes in parts, one file each: screens (`DesktopScreens`), apps and windows (`DesktopApps`),
// accessibility (`DesktopAccessibility`, with the tree in `AXTree`), input (`DesktopInput`) and what
// happened (`DesktopRecord`). What crosses parts (activating an app refreshes focus, which tells the
// accessibility observers) is done by `State`.
//
// Thread safety: the program calls the services from the main loop and from background queues, so all
// state sits behind one recursive mutex (recursive because listeners and the journal echo may call back
// in). Notifications (workspace, accessibility observers, hot keys, activation of the program) are posted
// to `MainLoop::current()` and reach their handlers there, in the order the desktop made them.
//
// Coordinates: window frames are kept as the window server and the accessibility tree give them (points,
// origin at the top-left of the primary screen, y down); screens are in the program's bottom-left terms.

#include "Platform/Accessibility.h"
#include "Platform/Application.h"
#include "Platform/Events.h"
#include "Platform/HotKeys.h"
#include "Platform/Image.h"
#include "Platform/Screens.h"
#include "Platform/WindowServer.h"
#include "Platform/Workspace.h"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norvale::sim {

class SimDesktop {
public:
    // What "/usr/bin/sdef" does when asked for an app's scripting dictionary.
    struct SdefBehaviour {
        double delay = 0;      // virtual seconds before it answers
        bool hangs = false;    // never answers
        int exitStatus = 0;    // non-zero: fails with `standardError`
        std::string standardError;
    };

    struct Bundle {
        std::string path;  // "/Applications/Safari.app"
        BundleInfo info;   // `info.path` is filled from `path`
        std::optional<Image> icon;
        std::string scriptingDictionary;  // the sdef XML; empty when the app has none
        SdefBehaviour sdef;
    };

    struct App {
        int pid = 0;  // 0: the desktop picks one
        std::string bundleIdentifier;
        std::string name;
        std::string bundlePath;
        ActivationPolicy policy = ActivationPolicy::regular;
        bool hidden = false;
        std::optional<Image> icon;
        bool refusesToQuit = false;  // a polite terminate is ignored
        // Quit but still listed, as the workspace lists an app for a moment after it ends.
        bool terminated = false;
    };

    struct TabStrip {
        std::vector<std::string> titles;
        int selected = 0;
        bool operator==(const TabStrip&) const = default;
    };

    struct Window {
        std::uint32_t number = 0;  // 0: the desktop picks one
        int pid = 0;
        int layer = 0;
        Rect frame;  // top-left coordinates
        std::string title;
        bool minimized = false;
        bool fullScreen = false;
        bool onScreen = true;  // false: on another space
        bool hasCloseButton = true;
        // Browser windows show their tabs as radio buttons in a tab group; the window's title follows the
        // selected tab when the strip is pressed through accessibility.
        std::optional<TabStrip> tabs;
        bool tabsHaveCloseButtons = true;
        int tabStripDepth = 0;  // extra groups between the window and the tab strip
        // Radio buttons inside the web page (never tabs).
        std::vector<std::string> pageRadioButtons;
        std::string subrole = "AXStandardWindow";
        // false: the private window-number call gives no number for this window's element.
        bool reportsNumber = true;
    };

    enum class PrivateCall { setFrontProcess, getProcessForPID, axGetWindow };

    enum class CallKind {
        setAttribute,
        perform,
        activate,              // an app activated through the workspace or accessibility
        activateSelf,          // the program's plain activation
        activateSelfIgnoring,  // the program's activation ignoring other apps
        yieldActivation,
        hide,
        unhide,
        terminate,
        setFrontProcess,
        openURL,
        openApplication,
        revealInFileViewer,
        registerHotKey,
        unregisterHotKey,
        trustPrompt,
    };

    // One request the program made, in order.
    struct Call {
        CallKind kind = CallKind::perform;
        int pid = 0;
        AXElement element;
        std::string name;    // the attribute or action; the URL or path opened
        AXValue value;       // the value set
        std::uint32_t window = 0;
        std::vector<std::string> arguments;
        bool operator==(const Call&) const = default;
    };

    SimDesktop();
    ~SimDesktop();
    SimDesktop(const SimDesktop&) = delete;
    SimDesktop& operator=(const SimDesktop&) = delete;

    // ----- Screens, pointer, appearance -----
    void setScreens(std::vector<Screen> screens);
    std::vector<Screen> screens() const;
    void setMainScreen(std::size_t index);
    std::optional<Screen> mainScreen() const;
    void setPointer(Point location);
    Point pointer() const;
    void setReduceMotion(bool on);
    bool reduceMotion() const;
    void setSystemAppearance(Appearance appearance);
    Appearance systemAppearance() const;

    // ----- Apps -----
    // The program itself: a running accessory app with the program's bundle identifier.
    int ownPid() const;
    // Adds an installed bundle (replacing one at the same path).
    void addBundle(Bundle bundle);
    // Installed bundles become real folders on the simulated Mac's disk in `home` (see `SimFileManager`),
    // those already installed and those to come, so that listing the application folders finds them.
    void keepBundlesOnDisk(std::filesystem::path home);
    std::optional<Bundle> bundle(std::string_view path) const;
    std::vector<Bundle> bundles() const;
    // Starts a running app and posts its launch; returns its pid.
    int addApp(App app);
    std::optional<App> app(int pid) const;
    std::vector<App> apps() const;
    int frontmostPid() const;  // 0 when none
    // The user brings an app forward (as a click in its window would).
    bool activate(int pid);
    bool hide(int pid);
    bool unhide(int pid);
    // The app quits on its own: windows go, termination is posted.
    void quit(int pid);
    // A polite request, refused by apps with `refusesToQuit`.
    bool requestTerminate(int pid);
    void setRefusesToQuit(int pid, bool refuses);
    void sleep();
    void wake();
    // The default app for a scheme ("https"); otherwise the first bundle claiming it.
    void setDefaultHandler(std::string scheme, std::string bundleIdentifier);
    // Every open fails with `error` until cleared.
    void setOpenError(std::optional<OpenError> error);
    // Told of each URL the desktop opens in an app (bundle identifier, URL); browser sims listen.
    void setURLOpenListener(std::function<void(const std::string&, const std::string&)> listener);
    // Told of each app opened with arguments for it (bundle identifier, the arguments); browser sims listen.
    void setLaunchListener(std::function<void(const std::string&, const std::vector<std::string>&)> listener);

    // ----- Windows -----
    // Adds a window in front of its app's other windows (in front of everything when its app is in
    // front); returns its number.
    std::uint32_t addWindow(Window window);
    void closeWindow(std::uint32_t number);
    std::optional<Window> window(std::uint32_t number) const;
    // Front to back.
    std::vector<Window> windows() const;
    std::vector<Window> windows(int pid) const;
    // Restacks the listed windows front to back, ahead of the windows not listed.
    void setWindowOrder(const std::vector<std::uint32_t>& frontToBack);
    // Brings the window in front of every other window of its layer.
    void raiseWindow(std::uint32_t number);
    void setWindowTitle(std::uint32_t number, std::string title);
    void setWindowFrame(std::uint32_t number, Rect frame);
    void setMinimized(std::uint32_t number, bool minimized);
    void setTabStrip(std::uint32_t number, std::optional<TabStrip> tabs);
    // The app's main window: its frontmost window that is not minimized.
    std::optional<std::uint32_t> mainWindow(int pid) const;
    // Told after accessibility changed a tab strip (a tab pressed or closed); browser sims listen.
    void setTabStripListener(std::function<void(std::uint32_t window, const std::optional<TabStrip>&)> listener);
    void setWindowListAvailable(bool available);

    // ----- Accessibility -----
    void setTrusted(bool trusted);
    bool trusted() const;
    bool trustPromptShown() const;
    AXElement applicationElement(int pid) const;
    AXElement windowElement(std::uint32_t number) const;
    AXElement closeButtonElement(std::uint32_t number) const;
    AXElement tabElement(std::uint32_t number, int index) const;
    AXElement tabCloseButtonElement(std::uint32_t number, int index) const;
    // Calls for `attribute` (or any attribute and action with "") on the element take `seconds`.
    void setDelay(AXElement element, std::string attribute, double seconds);
    // Calls for `attribute` (or any, with "") on the element fail with `error`.
    void setError(AXElement element, std::string attribute, AXError error);
    // Every call to the app takes `seconds` (a hung app: a large value).
    void setAppResponseDelay(int pid, double seconds);
    // The messaging time-out in force for the element (6 s unless set).
    double messagingTimeout(AXElement element) const;

    // ----- Private calls -----
    // Whether the system offers the call; all three do unless set.
    void setPrivateCallPresent(PrivateCall call, bool present);

    // ----- The program's application object -----
    void activateSelf(bool ignoringOtherApps);
    // What the program's `terminate` does (the host quits its loop); posted on the main loop.
    void setTerminateHandler(std::function<void()> handler);
    bool terminateRequested() const;

    // ----- Events -----
    // Delivers an event as the system would: to the program's local monitors when the program is
    // active (any may swallow it), to its global monitors otherwise. Returns what reached the target.
    // Call on the main loop's thread.
    std::optional<Event> postEvent(Event event);
    // Delivers an event typed into one of the program's own windows: a window of the program has the
    // keyboard, so the event goes to its local monitors whichever app is in front.
    std::optional<Event> typeInProgram(Event event);
    void setKeyRepeat(double delay, double interval);

    // ----- Hot keys -----
    // Another app holds the combination: registering it is refused, pressing it goes to that app.
    void holdHotKey(std::uint16_t keyCode, std::uint32_t modifiers, std::string holder);
    // The user presses or releases a combination; the program's handler hears it when the program
    // registered it.
    void pressHotKey(std::uint16_t keyCode, std::uint32_t modifiers);
    void releaseHotKey(std::uint16_t keyCode, std::uint32_t modifiers);
    // Hands a raw event to the program's handler (unknown ids, unreadable parameters).
    void postHotKeyEvent(HotKeyEvent event);
    std::vector<HotKeyRegistration> registeredHotKeys() const;
    // "com.apple.keylayout.US" or "com.apple.keylayout.German".
    void setKeyboardLayout(std::string identifier);
    // false: the layout carries no key-translation data.
    void setLayoutDataAvailable(bool available);

    // ----- What happened -----
    std::vector<Call> calls() const;
    void clearCalls();
    // What the desktop did, one sentence each ("Raised window 12 of Brave").
    std::vector<std::string> journal() const;
    void clearJournal();
    // Each new journal line is also handed to `echo` (staged runs print them).
    void setJournalEcho(std::function<void(const std::string&)> echo);

    // The state in its parts, and what crosses them.
    struct State;

    // The state, held under the desktop's lock for as long as the handle lives.
    class Access {
    public:
        State* operator->() const { return &state; }
        State& operator*() const { return state; }

    private:
        friend class SimDesktop;
        Access(std::recursive_mutex& mutex, State& state) : guard(mutex), state(state) {}
        std::unique_lock<std::recursive_mutex> guard;
        State& state;
    };
    Access access() const { return Access(mutex, *state); }

private:
    std::optional<Event> deliverEvent(Event event, bool toProgram);

    std::unique_ptr<State> state;
    mutable std::recursive_mutex mutex;
};

}  // namespace norvale::sim
