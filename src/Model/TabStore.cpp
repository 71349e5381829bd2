/*
 * Builds and keeps the browser sources, and publishes the tab list. A browser kind goes through
 * source(), which calls the factory on first use and serves the stored source afterwards, so the
 * running-browser list and the lookup by identifier share the same objects. merged() joins
 * separate readings into one list, and setTabs() publishes a list with its duplicates and version.
 */
#include "Model/TabStore.h"

#include "Browsers/ArcSource.h"
#include "Browsers/ChromiumSource.h"
#include "Browsers/FirefoxSource.h"
#include "Browsers/WebKitSource.h"
#include "Browsers/WindowsSource.h"
#include "Runtime/Localized.h"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>

namespace norvale {

// The factory holds detection by reference, so detection must outlive it. The windows family
// leaves the switch and takes the return below it.
TabStore::SourceFactory TabStore::sourcesOver(const BrowserDetection& detection) {
    return [&detection](const BrowserKind& kind) -> std::shared_ptr<BrowserSource> {
        switch (kind.family) {
            case BrowserKind::Family::chromium: return std::make_shared<ChromiumSource>(kind);
            case BrowserKind::Family::arc: return std::make_shared<ArcSource>(kind);
            case BrowserKind::Family::webkit: return std::make_shared<WebKitSource>(kind, detection);
            case BrowserKind::Family::firefox: return std::make_shared<FirefoxSource>(kind);
            case BrowserKind::Family::windows: break;
        }
        return std::make_shared<WindowsSource>(kind);
    };
}

TabStore::TabStore(BrowserRegistry& registry, BrowserDetection& detection, Permissions& permissions,
                   SourceFactory factory, GoogleAccountBook& accounts, ClosedTabStore& closedTabs)
    : registry(registry), detection(detection), permissions(permissions), factory(std::move(factory)),
      accounts(accounts), closedTabs(closedTabs) {}

std::shared_ptr<BrowserSource> TabStore::source(const BrowserKind& kind) {
    // operator[] adds an empty entry for an unseen identifier, and kept refers to that entry, so
    // the assignment below stores the new source in the map.
    auto& kept = sourcesByID[kind.bundleID];
    // Only a change of family needs another class; a kept source keeps its caches otherwise.
    if (!kept || kept->kind().family != kind.family) kept = factory(kind);
    return kept;
}

std::shared_ptr<BrowserSource> TabStore::source(std::string_view bundleID) {
    auto kind = registry.kind(bundleID);
    if (!kind) return nullptr;
    return source(*kind);
}

std::vector<std::shared_ptr<BrowserSource>> TabStore::sources() const {
    std::vector<std::shared_ptr<BrowserSource>> built;
    // Walking the registry gives catalogue order, where the map would give identifier order; a
    // source whose browser is no longer in the registry is left out.
    for (const auto& kind : registry.all()) {
        if (auto kept = sourcesByID.find(kind.bundleID); kept != sourcesByID.end()) built.push_back(kept->second);
    }
    return built;
}

std::vector<std::shared_ptr<BrowserSource>> TabStore::runningSources() {
    double now = MainLoop::current().uptime();
    // A list built at uptime 10.0 is still served at 11.9 and rebuilt at 12.0, so a browser
    // started in between can be missing until then.
    if (runningCache && now - runningCache->at < kRunningCacheAge) return runningCache->sources;
    std::vector<std::shared_ptr<BrowserSource>> running;
    for (const auto& kind : detection.runningKinds()) running.push_back(source(kind));
    runningCache = RunningCache{running, now};
    return running;
}

// The duplicates are worked out before the tabs are moved away, and set() comes last, so a reader
// of the new snapshot finds the duplicates and version that belong to it.
void TabStore::setTabs(std::vector<BrowserTab> tabs) {
    duplicateTabIDs = duplicateIDs(tabs);
    ++version;
    snapshotField.set(std::make_shared<const TabSnapshot>(TabSnapshot{.tabs = std::move(tabs), .version = version}));
}

std::string TabStore::notAnsweringLine(const BrowserKind& kind) {
    return trf("{} isn't answering", "Bottom bar: the browser doesn't answer Apple events; its name", kind.name);
}

std::string TabStore::problemLine(const BrowserKind& kind, const SourceFailure& failure) {
    const auto* script = failure.scriptFailure();
    // -1743 (denied) and -1744 (not asked yet) are the system refusing Automation.
    if (script && (script->number == -1743 || script->number == -1744)) {
        return trf("Not allowed to read {} yet", "Bottom bar: Automation of the browser is not granted; the browser's name",
                   kind.name);
    }
    return fmt::format("{}: {}", kind.name, failure.description());
}

// Tabs of a browser absent from the catalogue are dropped. With catalogue C, A and readings of a1,
// a2 for A and c1 for C, the result is c1, a1, a2.
std::vector<BrowserTab> TabStore::merged(const std::vector<BrowserKind>& catalogue, TabsByBrowser read) {
    std::size_t count = 0;
    for (const auto& [bundleID, tabs] : read) count += tabs.size();
    std::vector<BrowserTab> tabs;
    tabs.reserve(count);
    for (const auto& kind : catalogue) {
        auto found = read.find(kind.bundleID);
        if (found == read.end()) continue;
        std::move(found->second.begin(), found->second.end(), std::back_inserter(tabs));
    }
    return tabs;
}

}  // namespace norvale
