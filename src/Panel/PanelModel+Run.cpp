// Running a chosen row: the task that switches to a tab or window, reopens, opens or launches, one branch
// per kind of row; raising a row's window for the window chain; the hint for Return; and opening a pin,
// which for a pinned window whose app isn't up yet starts the app and raises the window once a read of
// the app windows or the tabs links the pin to it again.
//
//   open(pin)  raise-on-wake slot set (10 s) ─ app started ─ refresh ─ 1.5 s ─ refresh ─ linked? done
//                                                                              └ 4.0 s ─ refresh ─ done
//
// The pin store raises the window through the slot's hook when a read links the pin within the 10 s;
// the wake-up task only makes sure reads happen while the app comes up.

#include "Panel/PanelModel.h"

#include "Platform/Application.h"
#include "Platform/Platform.h"
#include "Platform/Workspace.h"
#include "Runtime/Localized.h"
#include "Runtime/MainLoop.h"

#include <string>
#include <utility>

namespace norvale {

namespace {

// Brings a running app forward as a click on its Dock icon would: shown again when hidden, then given
// the activation this program yields to it.
void activateApp(Workspace& workspace, const RunningApplication& app) {
    if (app.hidden) workspace.unhide(app.pid);
    platform::application().yieldActivation(app.pid);
    workspace.activate(app.pid);
}

}  // namespace

Task<void> PanelModel::run(Item row, std::shared_ptr<PanelModel>) {
    // Every failure is dropped: the panel is hidden by now, and the tab store reads the browsers again
    // where a browser refused.
    if (const auto* place = row.as<Place>()) {
        history.go(*place);
    } else if (const auto* pinned = row.as<Item::PinRow>()) {
        open(pinned->pin);
    } else if (const auto* tab = row.as<BrowserTab>()) {
        auto activating = store.activate(*tab);
        co_await std::move(activating);
    } else if (const auto* account = row.as<Account>()) {
        auto bringing = bringForward(*account);
        co_await std::move(bringing);
    } else if (const auto* entry = row.as<ClosedTab>()) {
        auto reopening = store.reopen(*entry);
        co_await std::move(reopening);
    } else if (const auto* typed = row.as<Typed>()) {
        if (auto source = store.source(typed->account.browser)) {
            auto opening = source->open(typed->url, typed->account.profile);
            co_await std::move(opening);
        }
    } else if (const auto* window = row.as<BrowserWindow>()) {
        auto showing = store.show(window->browser, window->windowID);
        co_await std::move(showing);
    } else if (const auto* savedWindow = row.as<SavedWindow>()) {
        auto reopening = store.reopen(*savedWindow, std::nullopt);
        co_await std::move(reopening);
    } else if (const auto* savedTab = row.as<Item::SavedTabRow>()) {
        if (savedTab->index >= 0 && static_cast<std::size_t>(savedTab->index) < savedTab->window.tabs.size()) {
            auto opening = store.open(savedTab->window.tabs[static_cast<std::size_t>(savedTab->index)], savedTab->window);
            co_await std::move(opening);
        }
    } else if (const auto* appWindow = row.as<AppWindow>()) {
        apps.show(*appWindow);
    } else if (const auto* app = row.as<RunningApp>()) {
        Workspace& workspace = platform::workspace();
        if (auto running = workspace.runningApplication(app->pid); running && !running->terminated) {
            activateApp(workspace, *running);
        }
    } else if (const auto* installed = row.as<InstalledApp>()) {
        platform::workspace().openApplication(installed->url, OpenConfiguration{}, {});
    }
}

Task<void> PanelModel::raise(Item row) {
    if (const auto* window = row.as<BrowserWindow>()) {
        auto showing = store.show(window->browser, window->windowID);
        co_await std::move(showing);
    } else if (const auto* appWindow = row.as<AppWindow>()) {
        auto raising = apps.raise(*appWindow);
        co_await std::move(raising);
    } else {
        confirm(std::move(row));
    }
}

std::string PanelModel::primaryLabel() {
    bool choosing = destinations().has_value();
    std::optional<Item> row = selected();
    bool open = false;
    if (row && !choosing) {
        if (const auto* account = row->as<Account>()) open = hasWindow(*account);
        if (const auto* savedWindow = row->as<SavedWindow>()) open = isOpen(*savedWindow);
    }
    return primaryLabel(row, choosing, open);
}

std::string PanelModel::primaryLabel(const std::optional<Item>& row, bool choosing, bool open) {
    const std::string jump = tr("Jump", "Bar hint for ↩: switches to the tab");
    const std::string opens = tr("Open", "Bar hint for ↩: opens the page");
    const std::string show = tr("Show", "Bar hint for ↩: brings the window forward");
    const std::string reopen = tr("Reopen", "Bar hint for ↩: opens a closed tab or saved window again");
    const std::string bring = tr("Bring forward", "Bar hint for ↩: brings the account's window forward");

    if (choosing) return tr("Open there", "Bar hint for ↩ while choosing an account");
    if (!row) return jump;
    switch (row->kind()) {
    case Item::Kind::place:
    case Item::Kind::tab: return jump;
    case Item::Kind::pin: return row->as<Item::PinRow>()->tab ? jump : opens;
    case Item::Kind::account: return open ? bring : tr("Open a window", "Bar hint for ↩: opens a window in the account");
    case Item::Kind::closed: return reopen;
    case Item::Kind::typed:
        return row->as<Typed>()->intent.kind == TypedQuery::Intent::Kind::search
                   ? tr("Search", "Bar hint for ↩: looks the words up")
                   : opens;
    case Item::Kind::window:
    case Item::Kind::appWindow: return show;
    case Item::Kind::saved: return open ? show : reopen;
    case Item::Kind::savedTab:
    case Item::Kind::launch: return opens;
    case Item::Kind::undo: return tr("Undo", "A row: puts back what was deleted or overwritten");
    case Item::Kind::showAllSaved:
    case Item::Kind::showAllWindows: return tr("Show all", "Bar hint for ↩: lists every saved window");
    case Item::Kind::app: return bring;
    }
    return jump;
}

void PanelModel::open(const Pin& given) {
    Pin pin = pins.current(given.id).value_or(given);
    if (!pin.window) {
        spawn(store.open(std::move(pin)));
        return;
    }
    if (pin.window->key) {
        if (auto open = windowItem(*pin.window->key)) {
            confirm(std::move(*open));
            return;
        }
    }
    // The window isn't open: start its app, and raise the window when a pass of the pin store finds it.
    pins.raiseOnWake = PinStore::Wake{.id = pin.id,
                                      .until = MainLoop::current().now() + kWakeSeconds,
                                      .raise = [alive = weak_from_this()](const Pin& woken) {
                                          if (auto model = alive.lock()) model->open(woken);
                                      }};
    openApp(pin.browser);
    spawn(wakeUp(std::move(pin), shared_from_this()));
}

Task<void> PanelModel::wakeUp(Pin pin, std::shared_ptr<PanelModel>) {
    auto firstRead = apps.refresh();
    co_await std::move(firstRead);
    co_await sleepContinuous(kFirstWakeCheck);
    for (int check = 0; check < 2; ++check) {
        auto appRead = apps.refresh();
        co_await std::move(appRead);
        if (pin.window && pin.window->isBrowserWindow) {
            auto browserRead = store.refresh();
            co_await std::move(browserRead);
        }
        auto now = pins.current(pin.id);
        if (now && now->window && now->window->key) co_return;
        if (check == 0) co_await sleepContinuous(kSecondWakeCheck);
    }
}

void PanelModel::openAppNamed(const std::string& bundleID) {
    Workspace& workspace = platform::workspace();
    for (const RunningApplication& app : workspace.runningApplications(bundleID)) {
        if (app.terminated) continue;
        activateApp(workspace, app);
        return;
    }
    if (auto url = workspace.urlForApplication(bundleID)) workspace.openApplication(*url, OpenConfiguration{}, {});
}

std::optional<PanelModel::WindowPin> PanelModel::pinnedWindow(const Item& row) {
    if (const auto* window = row.as<BrowserWindow>()) {
        std::int32_t pid = 0;
        if (std::shared_ptr<BrowserSource> source = store.source(window->browser)) {
            if (std::optional<RunningApplication> running = source->runningApp()) pid = running->pid;
        }
        std::vector<std::string> urls;
        for (const BrowserTab& tab : window->tabs) urls.push_back(tab.url);
        std::optional<std::string> frontURL;
        if (std::optional<BrowserTab> active = window->active()) frontURL = active->url;
        return WindowPin{.window = PinnedWindow{.key = row.id(),
                                                .pid = pid,
                                                .browserWindowID = window->windowID,
                                                .appName = window->browser.name,
                                                .isBrowserWindow = true,
                                                .urls = std::move(urls),
                                                .frontURL = std::move(frontURL)},
                         .title = window->title(),
                         .app = window->browser.bundleID,
                         .profile = window->profile};
    }
    if (const auto* appWindow = row.as<AppWindow>()) {
        std::optional<PinnedWindow::Frame> frame;
        if (!appWindow->isMinimized) {
            frame = PinnedWindow::Frame{.x = appWindow->frame.minX(), .y = appWindow->frame.minY(),
                                        .width = appWindow->frame.size.width, .height = appWindow->frame.size.height};
        }
        return WindowPin{.window = PinnedWindow{.key = row.id(),
                                                .pid = appWindow->pid,
                                                .windowID = appWindow->windowID,
                                                .appName = appWindow->appName,
                                                .frame = frame},
                         .title = appWindow->title.empty() ? appWindow->appName : appWindow->title,
                         .app = appWindow->bundleID.value_or(std::to_string(appWindow->pid))};
    }
    return std::nullopt;
}

bool PanelModel::isAwake(const Pin& given) {
    Pin pin = pins.current(given.id).value_or(given);
    if (!pin.window) return true;
    if (!pin.window->key) return false;
    return windowItem(*pin.window->key).has_value();
}

}  // namespace norvale
