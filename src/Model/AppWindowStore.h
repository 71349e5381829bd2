#pragma once

// The windows of every other regular app (not a browser, not this program), read through the
// accessibility tree, so that the panel can list and switch to them, the window switcher can show them,
// the window chain can step through them and app-window pins can follow them. It also keeps the running
// apps that show no window, each listed window's element for the window commands, and a version that the
// search index watches.
//
// The store reads at launch, when an app is activated, launched, quit, hidden or unhidden, every 10 s,
// after each of its own window commands and whenever another part asks. The reading runs off the main
// loop; its result is applied on the main loop and published only when it differs. A request that
// arrives during a read is dropped, not queued. Main thread only.

#include "Foundation/PlistValue.h"
#include "Foundation/Settings.h"
#include "Model/AppWindow.h"
#include "Model/RunningApp.h"
#include "Platform/Accessibility.h"
#include "Platform/Subscription.h"
#include "Platform/Workspace.h"
#include "Runtime/MainLoop.h"
#include "Runtime/Observed.h"
#include "Runtime/Task.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace norvale {

class BrowserDetection;
class PinStore;

class AppWindowStore {
public:
    // One window as a read produced it, with its element.
    struct Raw {
        AppWindow window;
        AXElement element;
        bool operator==(const Raw&) const = default;
    };
    // What a read gives: the windows in reading order and the pids whose window list could not be read.
    struct ReadResult {
        std::vector<Raw> windows;
        std::vector<std::int32_t> failed;
        bool operator==(const ReadResult&) const = default;
    };
    // The attributes of one element of an app's window list that decide whether it is listed.
    struct Candidate {
        std::string role;                    // "" when missing or not text
        std::optional<std::string> subrole;  // absent when missing or not text
        std::string title;                   // "" when missing
        Size size;                           // 0 by 0 when missing
        bool isMinimized = false;
    };
    using Elements = std::map<std::string, AXElement, std::less<>>;
    using BundleIDs = std::set<std::string, std::less<>>;

    static constexpr double kRefreshInterval = 10.0;
    static constexpr double kRefreshTolerance = 2.0;
    // A hung app costs a read about this long instead of the system's default.
    static constexpr float kMessagingTimeout = 0.3f;
    // Smaller windows are palettes and strips, not windows worth switching to (unless minimized).
    static constexpr double kMinimumSide = 100;
    static constexpr std::string_view kEnabledKey = settings::showAppWindows.key;
    static constexpr std::string_view kExcludedKey = settings::excludedApps.key;

    // Made on first use over the process's browser detection and pins, kept for the life of the process.
    static AppWindowStore& shared();

    AppWindowStore(BrowserDetection& detection, PinStore& pins);
    AppWindowStore(const AppWindowStore&) = delete;
    AppWindowStore& operator=(const AppWindowStore&) = delete;

    // Observed. The listed windows: apps in the order the system lists running apps, each app's windows
    // in its accessibility order.
    const std::vector<AppWindow>& windows() const { return windowsField.get(); }
    // Observed. The apps read that have no listed window (those whose list could not be read among them).
    const std::vector<RunningApp>& emptyApps() const { return emptyAppsField.get(); }
    // Grows by one with every change of `windows` or `emptyApps`.
    std::int64_t version() const { return versionNumber; }
    // The element of every window of the last read, by `AppWindow::id`.
    const Elements& elements() const { return elementTable; }
    // A read is under way.
    bool reading() const { return readingFlag; }

    // The window chain's hook, told after a read that changed the lists; the chain sets it.
    void connectWindowChain(std::function<void()> windowsChanged) { chainHook = std::move(windowsChanged); }

    // Installs the workspace observers and the 10 s timer, and starts a first read. Once, at launch.
    void start();
    // Reads every candidate app and applies the result; does nothing while the feature is off, without
    // accessibility trust, or while a read runs.
    Task<void> refresh();

    // Window commands. None reports a result: a window that went simply disappears with the next read.
    // A command on a window known only by its place in its app's list acts only while the window at that
    // place is still the one the caller saw; otherwise it reads again instead.

    // Unhides the app when hidden, brings the window to the front, then reads again.
    Task<void> raise(AppWindow window);
    // Starts `raise` and returns at once.
    void show(const AppWindow& window);
    // Minimizes the window, then reads again; nothing for a window the last read did not see.
    void minimize(const AppWindow& window);
    // Presses the window's close button, then reads again; nothing for a window the last read did not see.
    void close(const AppWindow& window);
    // Hides the app, then reads again.
    void hide(std::int32_t pid);

    // The "showAppWindows" switch; on when absent.
    static bool enabled();
    // The bundle identifiers of the apps whose windows are never read ("excludedApps").
    static BundleIDs excludedApps();
    // Adds the app identifier to "excludedApps" or takes it out; the list is kept sorted, without repeats.
    static void setExcluded(const std::string& app, bool excluded);
    // The apps the settings page offers: the running regular apps that are not browsers nor this program,
    // excluded ones included, sorted by name as the file viewer sorts names.
    static std::vector<RunningApp> listableApps();
    // The numbers of `numbers` the window server still describes.
    static std::set<std::uint32_t> existing(const std::vector<std::uint32_t>& numbers);

    // Decisions.

    // The running regular apps that have not ended, in the system's order, as `RunningApp`s.
    static std::vector<RunningApp> runningApps(const std::vector<RunningApplication>& running);
    // The apps whose windows are read, in their order: an app without a bundle identifier always; one
    // with it unless it is this program, a browser or excluded.
    static std::vector<RunningApp> candidates(const std::vector<RunningApp>& apps, const BundleIDs& browsers,
                                              const BundleIDs& excluded, const std::optional<std::string>& own);
    // A role "AXWindow" without a subrole other than a standard window's, a title, and either minimized
    // or at least 100 by 100 points.
    static bool listed(const Candidate& candidate);
    // The candidates with no window of their pid in `windows`, in their order.
    static std::vector<RunningApp> withoutWindows(const std::vector<RunningApp>& candidates,
                                                  const std::vector<AppWindow>& windows);
    // Each window's element by id; the first window with an id keeps it.
    static Elements elementsOf(const std::vector<Raw>& windows);
    // The identifiers a stored "excludedApps" value holds: every text member. A member of another kind is
    // passed over alone; anything but an array holds none.
    static BundleIDs excludedIn(const std::optional<PlistValue>& stored);
    // The stored value after the change: the identifiers as `excludedAfter` leaves them, then every member
    // that isn't text, as it was. A stored value that is no array comes back as `discarded`.
    struct ExcludedWrite {
        PlistValue::Array value;
        std::optional<PlistValue> discarded;
    };
    static ExcludedWrite excludedWritten(const std::optional<PlistValue>& stored, const std::string& app, bool excluded);
    // The stored "excludedApps" identifiers after the change: sorted in plain order, without repeats.
    static std::vector<std::string> excludedAfter(std::vector<std::string> stored, const std::string& app,
                                                  bool excluded);
    // Sorted stably by name as the file viewer sorts names.
    static std::vector<RunningApp> byName(std::vector<RunningApp> apps);

    // Reads the apps' windows one app after the other. Runs off the main loop and touches no store.
    static ReadResult read(const std::vector<RunningApp>& apps);

private:
    Task<void> readAndApply();
    void apply(const std::vector<RunningApp>& candidates, const ReadResult& result);
    void followPins(const std::set<std::int32_t>& failed);
    // Whether a command may act on the window: always for a window with a number; for one known by its
    // place, only while the last read holds exactly that window at that place.
    bool stillListed(const AppWindow& window) const;
    void refreshLater();

    BrowserDetection& detection;
    PinStore& pins;
    std::function<void()> chainHook;

    Observed<std::vector<AppWindow>> windowsField;
    Observed<std::vector<RunningApp>> emptyAppsField;
    std::int64_t versionNumber = 0;
    Elements elementTable;
    bool readingFlag = false;
    Timer timer;
    std::vector<Subscription> observers;
    // A read or a raise that ends after its store is gone finds this expired and touches nothing.
    std::shared_ptr<int> lifetime = std::make_shared<int>(0);
};

}  // namespace norvale
