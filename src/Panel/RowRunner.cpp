/*
 * Turns a chosen row or an action on it into work for the stores, the browsers and the workspace.
 * Running or raising a row picks a branch by the row's kind and awaits the task that branch hands
 * back; the action methods return nothing and spawn their task instead. Spawned coroutines take
 * rows and windows by value, and mostly the panel's owner as an unnamed shared pointer, because
 * their frames outlive the call that started them. Opening a pinned window can come back into the
 * same method: the first pass arms the pin store's wake slot and starts the app, and a later read
 * that links the pin calls it again.
 */
#include "Panel/RowRunner.h"

#include "Platform/Application.h"
#include "Platform/Pasteboard.h"
#include "Platform/Workspace.h"
#include "Runtime/MainLoop.h"

#include <string>
#include <utility>

namespace norvale {

namespace {

using Item = RowRunner::Item;

// Brings a running app forward as a click on its Dock icon would: shown again when hidden, then given
// the activation this program yields to it.
void activateApp(Workspace& workspace, Application& application, const RunningApplication& app) {
    // A hidden app is unhidden first, and activation is yielded before it is asked for, since the
    // activation relies on what this program gave up.
    if (app.hidden) workspace.unhide(app.pid);
    application.yieldActivation(app.pid);
    workspace.activate(app.pid);
}

// The task of a row that has nothing left to wait for.
Task<void> finished() { co_return; }

// A task whose outcome nobody reads.
template <typename T>
Task<void> dropped(Task<T> task) {
    // Awaiting a task that has a result and ignoring the result gives a Task<void>, the type that
    // held() and the branches of running() need.
    co_await std::move(task);
}

// Runs the task while its holder stands.
Task<void> held(Task<void> task, std::shared_ptr<void>) { co_await std::move(task); }

}  // namespace

// Parts consists of references, so the copy still points at the caller's stores; they have to
// outlive the runner.
RowRunner::RowRunner(Parts parts, Panel panel) : parts(parts), panel(std::move(panel)) {}

// The owner is asked for here, as the task is made, and then lives in the coroutine's frame as its
// unnamed parameter.
Task<void> RowRunner::run(Item row) { return running(std::move(row), panel.hold()); }

Task<void> RowRunner::running(Item row, std::shared_ptr<void>) {
    // Every failure is dropped: the panel is hidden by now, and the tab store reads the browsers again
    // where a browser refused.
    TabStore& store = parts.store;
    // Each branch returns a Task<void>, so that one co_await below serves them all. Branches that
    // do their work at once, during the visit, return finished(). The row is this coroutine's own
    // parameter, so the references the branches get stay valid until the awaited task ends.
    auto task = row.visit(
        [this](const Place& place) {
            parts.history.go(place);
            return finished();
        },
        [this](const Item::PinRow& pinned) {
            open(pinned.pin);
            return finished();
        },
        [&](const BrowserTab& tab) { return store.activate(tab); },
        [this](const Account& account) { return bringForward(account); },
        [&](const ClosedTab& entry) { return dropped(store.reopen(entry)); },
        [this](const PanelModel::Typed& typed) { return openTyped(typed); },
        [&](const BrowserWindow& window) { return store.show(window.browser, window.windowID); },
        [&](const SavedWindow& savedWindow) { return store.reopen(savedWindow, std::nullopt); },
        [&](const Item::SavedTabRow& savedTab) {
            // The negative test has to come before the cast, which would turn -1 into a huge
            // number. With three tabs the indexes 0 to 2 open a tab; 3 does nothing.
            if (savedTab.index < 0 || static_cast<std::size_t>(savedTab.index) >= savedTab.window.tabs.size()) {
                return finished();
            }
            return store.open(savedTab.window.tabs[static_cast<std::size_t>(savedTab.index)], savedTab.window);
        },
        [this](const AppWindow& appWindow) {
            parts.apps.show(appWindow);
            return finished();
        },
        [this](const RunningApp& app) {
            // The process is looked up again by its id, because the app may have quit since the
            // row was made; then nothing happens.
            if (auto live = parts.workspace.runningApplication(app.pid); live && !live->terminated) {
                activateApp(parts.workspace, parts.application, *live);
            }
            return finished();
        },
        [this](const InstalledApp& installed) {
            parts.workspace.openApplication(installed.url, OpenConfiguration{}, {});
            return finished();
        },
        // Confirming these changes the panel itself; they never run.
        [](const OneOf<Item::UndoRow, Item::ShowAllSaved, Item::ShowAllWindows> auto&) { return finished(); });
    co_await std::move(task);
}

Task<void> RowRunner::openTyped(PanelModel::Typed typed) {
    // The source is held until the browser answered.
    std::shared_ptr<BrowserSource> source = parts.store.source(typed.account.browser);
    // Without a source for the account's browser there is nothing to ask, and the task ends
    // quietly.
    if (!source) co_return;
    auto opening = source->open(typed.url, typed.account.profile);
    co_await std::move(opening);
}

Task<void> RowRunner::raise(Item row) {
    auto raising = row.visit(
        [this](const BrowserWindow& window) { return parts.store.show(window.browser, window.windowID); },
        [this](const AppWindow& appWindow) { return parts.apps.raise(appWindow); },
        [&](const WindowlessRow auto&) {
            // A row that has no window goes back to the panel as a chosen row, so it does what
            // confirming it would do.
            panel.confirm(row);
            return finished();
        });
    co_await std::move(raising);
}

void RowRunner::open(const Pin& given) {
    // The store's version wins over the caller's copy, which may be older and lack the window's
    // current key. A pin no longer in the store is opened from the copy.
    Pin pin = parts.pins.current(given.id).value_or(given);
    if (!pin.window) {
        spawn(parts.store.open(std::move(pin)));
        return;
    }
    // A key alone doesn't prove the window is open: the panel must still have a row for it. If it
    // has none, the code goes on to the wake-up below.
    if (pin.window->key) {
        if (auto open = panel.windowItem(*pin.window->key)) {
            panel.confirm(std::move(*open));
            return;
        }
    }
    // The window isn't open: start its app, and raise the window when a pass of the pin store finds it.
    std::shared_ptr<void> holder = panel.hold();
    // There is one slot, so opening a second sleeping pin replaces the wait for the first. It is
    // filled before the app is started, so that a read that comes early already finds it. The hook
    // holds the owner weakly: a slot left in the store doesn't keep the panel alive, and does
    // nothing once the owner is gone. The weak pointer must be made before the holder is moved
    // into the task below.
    parts.pins.raiseOnWake = PinStore::Wake{.id = pin.id,
                                            .until = MainLoop::current().now() + kWakeSeconds,
                                            .raise = [this, alive = std::weak_ptr<void>(holder)](const Pin& woken) {
                                                if (auto kept = alive.lock()) open(woken);
                                            }};
    panel.openApp(pin.browser);
    spawn(wakeUp(std::move(pin), std::move(holder)));
}

Task<void> RowRunner::wakeUp(Pin pin, std::shared_ptr<void>) {
    auto firstRead = parts.apps.refresh();
    co_await std::move(firstRead);
    co_await sleepContinuous(kFirstWakeCheck);
    for (int check = 0; check < 2; ++check) {
        auto appRead = parts.apps.refresh();
        co_await std::move(appRead);
        // A browser window's pin needs the tabs read as well; for an app window the read of the
        // app windows is enough.
        if (pin.window && pin.window->isBrowserWindow) {
            auto browserRead = parts.store.refresh();
            co_await std::move(browserRead);
        }
        // The link shows only in the store's version, since the pin held here is a copy from
        // before the app started. A pin removed meanwhile counts as not linked.
        auto now = parts.pins.current(pin.id);
        if (now && now->window && now->window->key) co_return;
        // Only the first check is followed by a wait; after the second there is no further read to
        // wait for.
        if (check == 0) co_await sleepContinuous(kSecondWakeCheck);
    }
}

void RowRunner::openApp(const std::string& bundleID) {
    // The first process that hasn't terminated is brought forward and the search stops. A list
    // with only terminated ones falls through to the launch, as an empty list does.
    for (const RunningApplication& app : parts.workspace.runningApplications(bundleID)) {
        if (app.terminated) continue;
        activateApp(parts.workspace, parts.application, app);
        return;
    }
    // An identifier for which the workspace has no application address does nothing.
    if (auto url = parts.workspace.urlForApplication(bundleID)) {
        parts.workspace.openApplication(*url, OpenConfiguration{}, {});
    }
}

Task<void> RowRunner::bringForward(Account account) {
    // The front tab is a copy, so the store may replace its tabs while the activation is awaited.
    if (auto front = frontTab(parts.store.tabs(), account)) {
        auto activating = parts.store.activate(std::move(*front));
        co_await std::move(activating);
        co_return;
    }
    // No window of the account is open: a new one in its profile. A browser that refuses shows nothing,
    // the panel being hidden by now.
    if (std::shared_ptr<BrowserSource> source = parts.store.source(account.browser)) {
        auto opening = source->open("", account.profile);
        co_await std::move(opening);
    }
}

// The lowest window order is the nearest to the front. Active tabs of the account in windows of
// order 2, 0 and 1 give the one in window 0; on a tie the earlier in the list stays. None is
// returned when the account has no active tab.
std::optional<BrowserTab> RowRunner::frontTab(std::span<const BrowserTab> tabs, const Account& account) {
    const BrowserTab* chosen = nullptr;
    for (const BrowserTab& tab : tabs) {
        if (!tab.isActiveInWindow || !account.contains(tab)) continue;
        if (!chosen || tab.windowOrder < chosen->windowOrder) chosen = &tab;
    }
    if (!chosen) return std::nullopt;
    return *chosen;
}

// The key stored is the row's id, the same value that open() later hands to the panel to find the
// window's row.
std::optional<RowRunner::WindowPin> RowRunner::pinnedWindow(const Item& row) {
    return row.visit(
        [&](const BrowserWindow& window) -> std::optional<WindowPin> {
            // The process id stays 0 when the browser has no source or isn't running.
            std::int32_t pid = 0;
            if (std::shared_ptr<BrowserSource> source = parts.store.source(window.browser)) {
                if (std::optional<RunningApplication> running = source->runningApp()) pid = running->pid;
            }
            std::vector<std::string> urls;
            for (const BrowserTab& tab : window.tabs) urls.push_back(tab.url);
            // Stays unset when the window has no active tab, which differs from an active tab with
            // an empty address.
            std::optional<std::string> frontURL;
            if (std::optional<BrowserTab> active = window.active()) frontURL = active->url;
            return WindowPin{.window = PinnedWindow{.key = row.id(),
                                                    .pid = pid,
                                                    .browserWindowID = window.windowID,
                                                    .appName = window.browser.name,
                                                    .isBrowserWindow = true,
                                                    .urls = std::move(urls),
                                                    .frontURL = std::move(frontURL)},
                             .title = window.title(),
                             .app = window.browser.bundleID,
                             .profile = window.profile};
        },
        [&](const AppWindow& appWindow) -> std::optional<WindowPin> {
            std::optional<PinnedWindow::Frame> frame;
            // A minimized window is stored without a frame.
            if (!appWindow.isMinimized) {
                frame = PinnedWindow::Frame{.x = appWindow.frame.minX(), .y = appWindow.frame.minY(),
                                            .width = appWindow.frame.size.width,
                                            .height = appWindow.frame.size.height};
            }
            // An untitled window takes its app's name as title. An app without a bundle identifier
            // is stored by process id, so 4312 becomes "4312".
            return WindowPin{.window = PinnedWindow{.key = row.id(),
                                                    .pid = appWindow.pid,
                                                    .windowID = appWindow.windowID,
                                                    .appName = appWindow.appName,
                                                    .frame = frame},
                             .title = appWindow.title.empty() ? appWindow.appName : appWindow.title,
                             .app = appWindow.bundleID.value_or(std::to_string(appWindow.pid))};
        },
        [](const WindowlessRow auto&) -> std::optional<WindowPin> { return std::nullopt; });
}

void RowRunner::copyLinks(const SavedWindow& savedWindow) {
    std::string lines;
    for (std::size_t position = 0; position < savedWindow.tabs.size(); ++position) {
        // The line break goes between addresses, not after the last: three tabs give two breaks. A
        // saved window without tabs puts an empty string on the pasteboard.
        if (position > 0) lines += '\n';
        lines += savedWindow.tabs[position].url;
    }
    copyLink(lines);
}

void RowRunner::copyLink(const std::string& address) {
    // The old contents go first, so that nothing of them stays beside the new address.
    parts.pasteboard.clearContents();
    parts.pasteboard.setString(address);
}

void RowRunner::save(const BrowserWindow& window) {
    // The lambda captures nothing and gets all it needs as parameters. Captures would live in the
    // lambda object, which is gone after this statement, while parameters are kept in the
    // coroutine's frame until it ends.
    spawn([](RowRunner& runner, BrowserWindow window, std::shared_ptr<void>) -> Task<void> {
        auto saving = runner.parts.store.save(window);
        auto added = co_await std::move(saving);
        // A save that gave nothing isn't reported to the panel.
        if (!added) co_return;
        runner.panel.saved(window, added->id);
    }(*this, window, panel.hold()));
}

void RowRunner::update(const SavedWindow& savedWindow, const BrowserWindow& window) {
    spawn([](RowRunner& runner, SavedWindow savedWindow, BrowserWindow window, std::shared_ptr<void>) -> Task<void> {
        auto updating = runner.parts.store.update(savedWindow, window, true);
        auto updated = co_await std::move(updating);
        // An update that didn't happen must not read "saved just now".
        if (!updated) co_return;
        // The update keeps the saved window's id, so the id given by the caller is the one
        // reported.
        runner.panel.saved(window, savedWindow.id);
    }(*this, savedWindow, window, panel.hold()));
}

// Callers come here only after the save or update succeeded, since the window's tabs are about to
// go.
Task<void> RowRunner::closeSaved(SavedWindow savedWindow, BrowserWindow window) {
    std::shared_ptr<BrowserSource> source = parts.store.source(window.browser);
    auto closing = parts.store.closeSaved(window, std::move(source));
    auto closedWindow = co_await std::move(closing);
    if (!closedWindow) co_return;
    (void)parts.saved.unlink(savedWindow);
}

void RowRunner::saveAndClose(const BrowserWindow& window) {
    spawn([](RowRunner& runner, BrowserWindow window, std::shared_ptr<void>) -> Task<void> {
        auto saving = runner.parts.store.save(window);
        auto added = co_await std::move(saving);
        // A failed save stops here and leaves the window open.
        if (!added) co_return;
        // The saved window just made is handed on, because it is the one to unlink after the
        // close. The live window can be moved now that the save is done with it.
        auto closing = runner.closeSaved(std::move(*added), std::move(window));
        co_await std::move(closing);
    }(*this, window, panel.hold()));
}

void RowRunner::updateAndClose(const SavedWindow& savedWindow, const BrowserWindow& window) {
    spawn([](RowRunner& runner, SavedWindow savedWindow, BrowserWindow window, std::shared_ptr<void>) -> Task<void> {
        auto updating = runner.parts.store.update(savedWindow, window, true);
        auto updated = co_await std::move(updating);
        if (!updated) co_return;
        // Unlike after a new save, the saved window passed on is the caller's, not the update's
        // result.
        auto closing = runner.closeSaved(std::move(savedWindow), std::move(window));
        co_await std::move(closing);
    }(*this, savedWindow, window, panel.hold()));
}

void RowRunner::reopen(const SavedWindow& savedWindow, std::optional<Profile> profile) {
    // The store's task knows nothing of the panel, so held() wraps it to carry the owner along.
    spawn(held(parts.store.reopen(savedWindow, std::move(profile)), panel.hold()));
}

void RowRunner::open(const SavedTab& savedTab, const SavedWindow& savedWindow) {
    spawn(held(parts.store.open(savedTab, savedWindow), panel.hold()));
}

// The browser and the id are taken by value, because the row or tab they came from may be gone
// before the browser answers.
Task<void> RowRunner::showIn(BrowserKind browser, std::int64_t windowID, std::shared_ptr<void>) {
    auto showing = parts.store.show(std::move(browser), windowID);
    co_await std::move(showing);
}

void RowRunner::show(const BrowserWindow& window) { spawn(showIn(window.browser, window.windowID, panel.hold())); }

// Shows the window the tab is in, by the window's id; the tab itself isn't activated.
void RowRunner::showWindow(const BrowserTab& tab) { spawn(showIn(tab.browser, tab.windowID, panel.hold())); }

// The result is dropped first, as held() takes only a task without one.
void RowRunner::reopen(const ClosedTab& entry) { spawn(held(dropped(parts.store.reopen(entry)), panel.hold())); }

void RowRunner::close(const BrowserTab& tab) { spawn(held(dropped(parts.store.close(tab)), panel.hold())); }

}  // namespace norvale
