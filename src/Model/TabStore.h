#pragma once

// The program's one store of every tab of every running browser. It keeps one browser source per bundle
// identifier (built on demand and kept, so a source's caches outlive a browser that quits), reads all
// running browsers together, merges their tabs in the catalogue's order and keeps a short problem line for
// each browser that could not be read. It also watches the frontmost browser's active tab and keeps the
// order in which tabs were last used, and carries out the commands on one tab or window. Main thread only.

#include "Browsers/BrowserDetection.h"
#include "Browsers/BrowserSource.h"
#include "Model/ClosedTab.h"
#include "Model/ClosedTabStore.h"
#include "Model/Pin.h"
#include "Model/SavedTab.h"
#include "Model/SavedWindow.h"
#include "Model/SavedWindowStore.h"
#include "Tab/BrowserKind.h"
#include "Tab/BrowserRegistry.h"
#include "Tab/BrowserTab.h"
#include "Tab/BrowserWindow.h"
#include "Tab/GoogleAccountBook.h"
#include "Tab/Profile.h"
#include "Tab/TabSnapshot.h"
#include "Runtime/MainLoop.h"
#include "Runtime/Observed.h"
#include "Runtime/Task.h"
#include "System/Permissions.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace norvale {

class BackHistory;
class PinStore;

class TabStore {
public:
    using SourceFactory = std::function<std::shared_ptr<BrowserSource>(const BrowserKind&)>;
    using Problems = std::map<std::string, std::string, std::less<>>;
    using TabsByBrowser = std::map<std::string, std::vector<BrowserTab>, std::less<>>;

    // The panel model asks for the running sources while it builds rows, and one read asks four times.
    static constexpr double kRunningCacheAge = 2.0;
    static constexpr double kPollInterval = 3.0;
    static constexpr double kPollTolerance = 0.5;
    static constexpr std::size_t kMaxRecents = 200;
    // Opening a pin reads the browsers first unless they were read this lately.
    static constexpr double kPinReadAge = 2.0;

    // The stores that follow live tabs and windows besides the closed-tab list: after every read each is
    // told what changed, after the closed tabs and in this order. They are built over the tab store, so
    // the composition root connects them once it has both.
    struct Followers {
        BackHistory* history = nullptr;
        SavedWindowStore* savedWindows = nullptr;
        PinStore* pins = nullptr;
    };

    // Why a saved window could not be saved or updated, in the tab store's own terms.
    struct SaveFailure {
        std::string description;
        bool operator==(const SaveFailure&) const = default;
    };
    // What the saved-window commands hand back: the tab store's own failure, the saved-window store's,
    // or the browser's, each as it came.
    using SavedWindowFailure = std::variant<SaveFailure, SavedWindowStore::Failure, SourceFailure>;

    // The source class for the kind's family.
    static SourceFactory sourcesOver(const BrowserDetection& detection);

    TabStore(BrowserRegistry& registry, BrowserDetection& detection, Permissions& permissions,
             SourceFactory factory, GoogleAccountBook& accounts, ClosedTabStore& closedTabs);
    TabStore(const TabStore&) = delete;
    TabStore& operator=(const TabStore&) = delete;

    // Observed. The merged tabs of the last read as one shared, immutable list with its version; never
    // null. Readers keep the pointer instead of copying the tabs.
    const std::shared_ptr<const TabSnapshot>& snapshot() const { return snapshotField.get(); }
    // Observed. The merged tabs of the last read, in catalogue order.
    const std::vector<BrowserTab>& tabs() const { return snapshot()->tabs; }
    // Grows with every publication of the tab list and every recency note; the recency list itself is not
    // observed, so readers ordering by recency compare this with the value they last built from.
    std::int64_t tabsVersion() const { return version; }
    // Observed. One line per browser that could not be read, keyed by the browser's display name.
    const Problems& problems() const { return problemsField.get(); }
    // Observed. Wall-clock seconds when the last read ended.
    const std::optional<double>& lastRefresh() const { return lastRefreshField.get(); }
    // Browsers read successfully at least once since launch; only ever grows.
    const std::set<std::string, std::less<>>& readable() const { return readableIDs; }
    // Recency keys, most recent first.
    const std::vector<std::string>& recents() const { return recentKeys; }
    // The identities of the tabs whose page is open more than once; follows every assignment of the tabs.
    const std::set<std::string, std::less<>>& duplicateIDs() const { return duplicateTabIDs; }
    // The book the tabs' Google accounts were resolved with.
    const GoogleAccountBook& googleAccounts() const { return accounts; }

    // The browser's source, kept per bundle identifier; replaced when the browser's family changed.
    std::shared_ptr<BrowserSource> source(const BrowserKind& kind);
    // None when the catalogue knows no browser with the identifier.
    std::shared_ptr<BrowserSource> source(std::string_view bundleID);
    // The sources built so far, in catalogue order. Builds nothing.
    std::vector<std::shared_ptr<BrowserSource>> sources() const;
    // The sources of the running browsers, in the order the system lists running applications.
    std::vector<std::shared_ptr<BrowserSource>> runningSources();

    // The composition root hands over the stores that follow the tabs, once, before the first read.
    void connect(Followers stores) { followers = stores; }
    // The window chain's hook, told after a read that changed the tab list; the chain sets it.
    void connectWindowChain(std::function<void()> windowsChanged) { chainHook = std::move(windowsChanged); }

    // Reads every running browser; a refresh asked for while one runs waits for that one.
    Task<void> refresh();
    // Reads unless the last read ended less than `seconds` ago.
    Task<void> refreshIfOlder(double seconds);

    // Commands between the browsers and the program's own records. Only the saved-window commands that
    // can fail say why; a browser that fails to open something is otherwise dropped. A record's pages
    // open only when they are web pages or files; any other address is refused.

    // Stores the open window as a saved window linked to it. No read follows.
    Task<std::expected<SavedWindow, SavedWindowFailure>> save(BrowserWindow window);
    // Closes a window that was just saved, takes its tabs out of `tabs` and reads again.
    Task<std::expected<void, SavedWindowFailure>> closeSaved(BrowserWindow window, std::shared_ptr<BrowserSource> source);
    // Gives the saved window the open window's tabs, profile and frame.
    Task<std::expected<void, SavedWindowFailure>> update(SavedWindow saved, BrowserWindow window, bool undoable);
    // Opens the saved window again: with no profile given, the open window it is linked to comes forward
    // instead; otherwise a new window of its tabs opens, is linked to it, and the browsers are read.
    Task<void> reopen(SavedWindow saved, std::optional<Profile> profile);
    // Opens the closed tab's page again in its browser and profile. The entry leaves the list first, so
    // a second press can't open it twice; when the browser fails it comes back where it was. A page of
    // another kind than a web page or a file is refused, naming it, and its entry stays.
    Task<std::expected<void, SourceFailure>> reopen(ClosedTab entry);
    // Brings a tab pin's live tab forward, or opens its page in its browser and profile.
    Task<void> open(Pin pin);
    // Opens one page of a saved window in the saved window's browser and profile.
    Task<void> open(SavedTab tab, SavedWindow saved);

    // Starts the front-tab poll; the application shell calls it once at launch.
    void startWatching();
    // The source of the frontmost application when it is a known browser.
    std::shared_ptr<BrowserSource> frontBrowser();
    // Asks a browser read at least once for its front window's active tab and notes it as used. Every
    // failure is nothing.
    Task<std::optional<BrowserTab>> noteFront(std::shared_ptr<BrowserSource> source);
    // The tabs, most recently used first; tabs never noted follow in their list order.
    std::vector<BrowserTab> recentFirst() const;

    // Commands. None reports the browser's failure: the store reads the browsers again instead, so that
    // what is shown is what the browser really holds.

    // Brings the tab forward and notes it as the most recently used.
    Task<void> activate(BrowserTab tab);
    // Closes the tab; only a tab the browser really closed is remembered as closed and leaves the list
    // ahead of the read that follows.
    Task<void> close(BrowserTab tab);
    // Raises the browser's window on the raise queue and notes the window's active tab.
    Task<void> show(BrowserKind windowOf, std::int64_t windowID);

    // Observed through the tabs. Every copy of a page open more than once that would be closed, counting
    // only browsers whose source can close a tab; the copy kept of each page is not listed.
    std::vector<BrowserTab> duplicates();
    // Closes those copies, last tab of each window first, and reads the browsers again.
    Task<void> closeDuplicates();

    // Decisions.

    // The profile a stored record names: the listed profile with the stored folder, else one made from
    // the stored name (Arc spaces and WebKit profiles have no folder and go by their shown name), else none.
    static std::optional<Profile> storedProfile(const std::string& bundleID, const std::optional<std::string>& directory,
                                                const std::optional<std::string>& name,
                                                std::span<const Profile> listed);
    static std::string description(const SavedWindowFailure& failure);

    // The problem line of a failed reading.
    static std::string problemLine(const BrowserKind& kind, const SourceFailure& failure);
    static std::string notAnsweringLine(const BrowserKind& kind);
    // The tabs of each browser read, browser after browser in catalogue order; the tabs are moved, not copied.
    static std::vector<BrowserTab> merged(const std::vector<BrowserKind>& catalogue, TabsByBrowser read);
    // The recency list with `key` moved to its front, at most `kMaxRecents` keys.
    static std::vector<std::string> noted(std::vector<std::string> recents, const std::string& key);
    // `tabs` ordered by the recency keys: noted tabs by their key's place, the others after, in list order.
    static std::vector<BrowserTab> byRecency(const std::vector<BrowserTab>& tabs, const std::vector<std::string>& recents);
    // The text two tabs share when they show one page: browser, profile, Google account and the exact address.
    static std::string duplicateKey(const BrowserTab& tab);
    // Every tab whose page is open more than once, the copy that would be kept included.
    static std::set<std::string, std::less<>> duplicateIDs(const std::vector<BrowserTab>& tabs);
    // Of `closable` (tabs whose browser can close them, in list order), every copy but the one to keep:
    // the active tab of its window, else the one used last, else the one in the front-most window.
    static std::vector<BrowserTab> copies(const std::vector<BrowserTab>& closable, const std::vector<std::string>& recents);
    // The order to close copies in: larger window ids first, and within a window the last tab first, so
    // the places of the tabs still to close don't move.
    static std::vector<BrowserTab> closingOrder(std::vector<BrowserTab> copies);

private:
    struct RunningCache {
        std::vector<std::shared_ptr<BrowserSource>> sources;
        double at = 0;  // uptime
    };

    Task<void> read();
    Task<void> readAndFinish();
    Task<void> pollOnce(std::shared_ptr<BrowserSource> source);
    void setTabs(std::vector<BrowserTab> tabs);
    // The source of a browser named by a stored bundle identifier, with the profile the record names.
    struct StoredTarget {
        BrowserKind kind;
        std::shared_ptr<BrowserSource> source;
        std::optional<Profile> profile;
    };
    std::optional<StoredTarget> storedTarget(const std::string& bundleID, const std::optional<std::string>& directory,
                                             const std::optional<std::string>& name);
    // Tells the followers and the window chain what the read that just merged its tabs learnt.
    // `read` holds the browsers whose reading succeeded in this pass.
    void handOff(const std::vector<BrowserTab>& old, const std::set<std::string, std::less<>>& read);
    void note(const std::string& key);

    BrowserRegistry& registry;
    BrowserDetection& detection;
    Permissions& permissions;
    SourceFactory factory;
    GoogleAccountBook& accounts;
    ClosedTabStore& closedTabs;
    Followers followers;
    std::function<void()> chainHook;

    Observed<std::shared_ptr<const TabSnapshot>> snapshotField{std::make_shared<const TabSnapshot>()};
    std::int64_t version = 0;
    std::set<std::string, std::less<>> duplicateTabIDs;
    std::optional<RunningCache> runningCache;
    Observed<Problems> problemsField;
    Observed<std::optional<double>> lastRefreshField;
    std::map<std::string, std::shared_ptr<BrowserSource>, std::less<>> sourcesByID;
    std::vector<std::string> recentKeys;
    std::optional<Future<void>> refreshTask;
    Timer pollTimer;
    std::set<std::string, std::less<>> readableIDs;
    // Browsers with a front-tab question in flight: a browser that answers slowly is not asked again
    // until it answers, so questions can't pile up on its script queue.
    std::set<std::string, std::less<>> asking;
};

}  // namespace norvale
