#include "Panel/PanelModel.h"

#include "Platform/Application.h"
#include "Platform/Platform.h"
#include "Platform/Workspace.h"

#include <algorithm>
#include <utility>

namespace norvale {

void PanelModel::confirm(std::optional<Item> row) {
    if (!row) row = selected();
    if (!row) return;
    switch (row->kind()) {
    // These change the panel itself, which stays open.
    case Item::Kind::undo: undoDelete(); return;
    case Item::Kind::showAllWindows:
        setShowsAllWindows(true);
        invalidate();
        return;
    case Item::Kind::showAllSaved: setMode(Mode::saved); return;
    default: break;
    }
    onDone();
    spawn(run(std::move(*row), shared_from_this()));
}

void PanelModel::undoDelete() {
    auto restored = saved.undo();
    if (!restored || !*restored) return;
    std::string id = "saved|" + (*restored)->id.text();
    version();
    const auto& items = current().items;
    auto found = std::ranges::find(items, id, &Item::id);
    if (found != items.end()) setSelection(found - items.begin());
}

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
            if (running->hidden) workspace.unhide(running->pid);
            platform::application().yieldActivation(running->pid);
            workspace.activate(running->pid);
        }
    } else if (const auto* installed = row.as<InstalledApp>()) {
        platform::workspace().openApplication(installed->url, OpenConfiguration{}, {});
    }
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
        if (app.hidden) workspace.unhide(app.pid);
        platform::application().yieldActivation(app.pid);
        workspace.activate(app.pid);
        return;
    }
    if (auto url = workspace.urlForApplication(bundleID)) workspace.openApplication(*url, OpenConfiguration{}, {});
}

}  // namespace norvale
