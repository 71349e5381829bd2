#pragma once

// What running a panel row does outside the panel: switching to a tab or window, reopening, opening or
// launching, one branch per kind of row; raising a row's window for the window chain; opening a pin,
// which for a pinned window whose app isn't up yet starts the app and raises the window once a read of
// the app windows or the tabs links the pin to it again; and the short tasks the action lines start
// (save, update, show, reopen, open, close) through the tab store, and the copies to the pasteboard.
//
//   open(pin)  raise-on-wake slot set (10 s) ─ app started ─ refresh ─ 1.5 s ─ refresh ─ linked? done
//                                                                              └ 4.0 s ─ refresh ─ done
//
// The pin store raises the window through the slot's hook when a read links the pin within the 10 s;
// the wake-up task only makes sure reads happen while the app comes up.
//
// The runner holds no panel state: what a run needs of the panel comes through its `Panel` hooks. Its
// tasks are started on the main loop and not awaited; each holds the panel's owner until it ends.

#include "Model/AppWindowStore.h"
#include "Model/BackHistory.h"
#include "Model/PinStore.h"
#include "Model/PinnedWindow.h"
#include "Model/SavedWindowStore.h"
#include "Model/TabStore.h"
#include "Panel/PanelModel.h"
#include "Runtime/Task.h"

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace norvale {

class Application;
class Pasteboard;
class Workspace;

class RowRunner {
public:
    using Item = PanelModel::Item;

    // A window pin's app was started: its window is raised when it turns up within this time.
    static constexpr double kWakeSeconds = 10;
    // Looking for a started app's window again: after the first wait, and once more after the second.
    static constexpr double kFirstWakeCheck = 1.5;
    static constexpr double kSecondWakeCheck = 4.0;

    // What the runner reads and drives.
    struct Parts {
        TabStore& store;
        PinStore& pins;
        SavedWindowStore& saved;
        AppWindowStore& apps;
        BackHistory& history;
        Workspace& workspace;
        Application& application;
        Pasteboard& pasteboard;
    };

    // What the runner asks of the panel.
    struct Panel {
        // The row of an open browser or app window, by row id.
        std::function<std::optional<Item>(std::string_view id)> windowItem;
        // Runs a row as the panel runs a chosen one.
        std::function<void(Item row)> confirm;
        // Brings the app with the bundle identifier forward, or launches it.
        std::function<void(const std::string& bundleID)> openApp;
        // An open window went into the saved window with the id.
        std::function<void(const BrowserWindow& window, const Uuid& savedID)> saved;
        // The owner every task holds until it ends.
        std::function<std::shared_ptr<void>()> hold;
    };

    // What a pin of a window row is made of: the window as the pin store remembers it, its title, its
    // app (a bundle identifier, or the process id in decimal for an app without one) and its profile.
    struct WindowPin {
        PinnedWindow window;
        std::string title;
        std::string app;
        std::optional<Profile> profile;

        bool operator==(const WindowPin&) const = default;
    };

    RowRunner(Parts parts, Panel panel);

    // The task that runs the row; the rows that change the panel itself never come here.
    Task<void> run(Item row);
    // Brings the row's window forward without showing or hiding the panel; other rows are confirmed.
    Task<void> raise(Item row);
    // Opens a pin: a tab pin's tab, a pinned window that is open, or the pinned window's app, whose
    // window is raised when it turns up.
    void open(const Pin& pin);
    // Brings the app with the bundle identifier forward as a click on its Dock icon would, or launches it.
    void openApp(const std::string& bundleID);
    // Brings the account's front tab forward, or opens a new window in its profile.
    Task<void> bringForward(Account account);
    // What pinning a browser or app window row stores; none for any other row.
    std::optional<WindowPin> pinnedWindow(const Item& row);

    // Puts the saved window's tab addresses on the pasteboard, one per line.
    void copyLinks(const SavedWindow& savedWindow);
    // Puts one address on the pasteboard.
    void copyLink(const std::string& address);

    // Of the tabs, the account's one that is active in its window, of the window nearest the front.
    static std::optional<BrowserTab> frontTab(std::span<const BrowserTab> tabs, const Account& account);

    // Tasks on the main loop, started and not awaited.
    void save(const BrowserWindow& window);
    void saveAndClose(const BrowserWindow& window);
    void update(const SavedWindow& savedWindow, const BrowserWindow& window);
    void updateAndClose(const SavedWindow& savedWindow, const BrowserWindow& window);
    void reopen(const SavedWindow& savedWindow, std::optional<Profile> profile);
    void open(const SavedTab& savedTab, const SavedWindow& savedWindow);
    void show(const BrowserWindow& window);
    void showWindow(const BrowserTab& tab);
    void reopen(const ClosedTab& entry);
    void close(const BrowserTab& tab);

private:
    Task<void> running(Item row, std::shared_ptr<void> holder);
    Task<void> wakeUp(Pin pin, std::shared_ptr<void> holder);
    Task<void> showIn(BrowserKind browser, std::int64_t windowID, std::shared_ptr<void> holder);
    // The task that opens the typed row's page in its account's browser.
    Task<void> openTyped(PanelModel::Typed typed);
    // Closes a window that was just saved; the saved window lets go of it only once it is gone, so that a
    // window that refused to close still stands for its saved window.
    Task<void> closeSaved(SavedWindow savedWindow, BrowserWindow window);

    Parts parts;
    Panel panel;
};

}  // namespace norvale
