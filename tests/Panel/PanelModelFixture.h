#pragma once

// A panel model over stores built for one test: the tab store with scripted browser sources, pins and
// closed tabs in the test's own defaults, saved windows in a file of the test's home, the back history,
// other apps' windows read from the simulated desktop, and a keystroke log that keeps its lines.

#include "Model/AppWindowStore.h"
#include "Model/BackHistory.h"
#include "Model/InstalledApps.h"
#include "Model/PinStore.h"
#include "Model/ProfileAccess.h"
#include "Model/SavedWindowStore.h"
#include "Model/TabStoreFixture.h"
#include "Panel/Measure.h"
#include "Panel/PanelModel.h"
#include "Panel/RowRunner.h"
#include "Panel/WindowRanking.h"
#include "Platform/Sim/SimServices.h"
#include "System/UserDefaults.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace norvale {

// The model's caches, which only the tests look into.
struct PanelModelProbe {
    static const void* index(const PanelModel& model) { return model.index.get(); }
    static const PanelModel::Built* built(const PanelModel& model) { return model.built ? &*model.built : nullptr; }
    static std::optional<PanelModel::RowHits> hits(PanelModel& model, const PanelModel::Item& row, std::string_view query) {
        return model.hitsOf(row, SearchQuery(query), model.currentIndex());
    }
    static std::size_t appWindowCount(PanelModel& model) { return model.currentIndex().appWindows.size(); }
};

namespace testing {

class PanelModelFixture : public TabStoreFixture {
protected:
    static inline const BrowserKind chrome{.bundleID = "com.google.Chrome", .name = "Chrome"};

    PanelModelFixture() {
        run(chrome.bundleID, "Google Chrome");
        model = PanelModel::make(stores(installed));
        model->onDone = [this] { ++hidden; };
        model->onActionsChanged = [this](bool open) { menuChanges.push_back(open); };
        model->openApp = [this](const std::string& bundleID) { opened.push_back(bundleID); };
    }
    // The fixture's own stores, with the installed-app catalogue the model lists.
    PanelModel::Stores stores(InstalledApps& catalogue) {
        return PanelModel::Stores{.store = store,
                                  .pins = pins,
                                  .closed = closedTabs,
                                  .saved = saved,
                                  .apps = apps,
                                  .history = history,
                                  .installed = catalogue,
                                  .profileAccess = profileAccess,
                                  .favicons = favicons,
                                  .measure = measure,
                                  .workspace = platform::workspace(),
                                  .application = platform::application(),
                                  .pasteboard = platform::pasteboard()};
    }
    ~PanelModelFixture() override {
        loop.runUntilIdle();
        model.reset();
    }

    BrowserTab tab(std::string id, std::string title, std::int64_t windowID = 1, std::optional<Profile> profile = {}) {
        return BrowserTab{.browser = *registry.kind(chrome.bundleID), .windowID = windowID, .tabID = std::move(id),
                          .index = 1, .title = std::move(title), .url = "https://example.com/", .profile = profile};
    }
    // The browser lists these tabs at the next read.
    void showTabs(std::vector<BrowserTab> tabs) {
        store.source(*registry.kind(chrome.bundleID));
        scripted(chrome.bundleID).listing = std::move(tabs);
        refresh();
    }

    PinStore pins{UserDefaults::app()};
    SavedWindowStore saved{(home / "saved-windows.json").string()};
    BackHistory history{store, registry};
    AppWindowStore apps{detection, pins};
    InstalledApps installed{[](const std::vector<std::string>&, const std::optional<std::string>&) {
        return std::vector<InstalledApp>{};
    }};
    ProfileAccess profileAccess{UserDefaults::app(), mac.services().bookmarks(), mac.services().openPanel(),
                                platform::application(),
                                ProfileAccess::TabStoreLink{
                                    .source = [this](const BrowserKind& kind) { return store.source(kind); },
                                    .sources = [this] { return store.sources(); },
                                    .runningSources = [this] { return store.runningSources(); },
                                    .refresh = [this] { return store.refresh(); },
                                }};
    // Tests never go online: a site asked for its icon has none.
    Favicons favicons{[](std::span<const std::uint8_t>) -> std::optional<Image> { return std::nullopt; },
                      [](std::string) -> Task<std::optional<Favicons::Bytes>> { co_return std::nullopt; }};
    double clock = 1000;
    std::vector<std::string> lines;
    Measure measure{true, [this] { return clock; }, [this](const std::string& line) { lines.push_back(line); }};
    std::shared_ptr<PanelModel> model;
    int hidden = 0;
    std::vector<bool> menuChanges;
    std::vector<std::string> opened;
};

}  // namespace testing
}  // namespace norvale
