#include "Panel/PanelModel.h"

#include "Panel/WindowRanking.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace norvale {

const PanelModel::Built& PanelModel::current() {
    if (built) return *built;
    // The caller now depends on what the rows are built for.
    const std::string& text = query();
    Mode chosenMode = mode();
    const std::optional<Account>& chosen = account();
    // The handle of the observation is the model's own, so the handler never outlives it.
    auto onChange = [this] { builtChanged(); };
    std::optional<Built> fresh;
    Tracking tracking = track([&] { fresh = build(text, chosenMode, chosen); }, onChange);
    if (tracking->isDone()) {
        // The build itself changed something it had read (the cycling list notes the place in front):
        // once more, so the rows kept are the ones that follow from that change.
        tracking = track([&] { fresh = build(text, chosenMode, chosen); }, onChange);
    }
    built = std::move(fresh);
    builtTracking = std::move(tracking);
    return *built;
}

void PanelModel::builtChanged() {
    if (built) {
        built.reset();
        versionField.force(versionField.peek() + 1);
    }
    // Nothing is rebuilt while another store is in the middle of its change.
    MainLoop::current().post([alive = weak_from_this()] {
        if (auto model = alive.lock()) model->refreshActiveAccount();
    });
}

PanelModel::Built PanelModel::build(const std::string& query, Mode mode, const std::optional<Account>& account) {
    measure.countSection();
    Built result;
    result.sections = buildSections(query, mode, account);
    std::size_t count = 0;
    for (const Section& section : result.sections) count += section.items.size();
    result.items.reserve(count);
    for (const Section& section : result.sections) {
        result.items.insert(result.items.end(), section.items.begin(), section.items.end());
    }
    result.query = SearchQuery(query);
    return result;
}

std::optional<PanelModel::RowHits> PanelModel::hitsOf(const Item& row, const SearchQuery& query, const Index& index) {
    using Hits = std::optional<RowHits>;
    auto lit = [&](const Searchable& searchable) {
        return Hits(RowHits{.title = query.hits(searchable.title(), searchable.titleMap()),
                            .host = query.hits(searchable.host(), searchable.hostMap())});
    };
    // Rows with nothing of their own to light say so; tabs and app windows were folded when the index was
    // built; the other rows' texts are folded here.
    bool lights = true;
    Hits folded = row.visit(
        [&](const OneOf<Typed, Item::UndoRow, Item::ShowAllSaved, Item::ShowAllWindows> auto&) {
            lights = false;
            return Hits();
        },
        [&](const BrowserTab& tab) {
            std::optional<std::size_t> position;
            if (auto made = index.entryByRow.find(&tab); made != index.entryByRow.end()) {
                position = made->second;
            } else if (auto entry = index.entryByTab.find(row.id()); entry != index.entryByTab.end()) {
                position = entry->second;
            }
            return position ? lit(index.entries()[*position]) : std::nullopt;
        },
        [&](const Item::PinRow& pinned) {
            // An open pinned tab shows its tab's title and host, which the index folded.
            if (!pinned.tab || pinned.pin.isWindow()) return Hits();
            const Searchable* indexed = index.entry(*pinned.tab);
            return indexed ? lit(*indexed) : std::nullopt;
        },
        [&](const AppWindow&) {
            auto entry = index.appByID.find(row.id());
            if (entry == index.appByID.end()) return Hits();
            const AppEntry& app = index.appWindows[entry->second];
            auto mapOf = [](const std::optional<CharacterMap>& map) -> CharacterMapView {
                if (!map) return std::nullopt;
                return std::span<const std::uint32_t>(*map);
            };
            return Hits(RowHits{.title = query.hits(app.title, mapOf(app.titleMap)),
                                .host = query.hits(app.app, mapOf(app.appMap))});
        },
        [](const OneOf<Place, Account, ClosedTab, BrowserWindow, SavedWindow, Item::SavedTabRow, RunningApp,
                       InstalledApp> auto&) { return Hits(); });
    if (!lights) return std::nullopt;
    bool found = folded.has_value();
    RowHits hits = folded.value_or(RowHits{});
    if (!found) {
        // A browser window without a name of its own is never lit through its active tab's title.
        const auto* window = row.as<BrowserWindow>();
        auto titleText = window && !window->name ? SearchQuery::FoldedBytes{} : SearchQuery::foldedBytes(title(row));
        auto hostText = SearchQuery::foldedBytes(host(row));
        hits.title = query.hits(titleText.bytes, titleText.map());
        hits.host = query.hits(hostText.bytes, hostText.map());
    }
    if (hits.title.empty() && hits.host.empty()) return std::nullopt;
    return hits;
}

const PanelModel::Index& PanelModel::currentIndex() {
    if (!index || index->version != store.tabsVersion() || index->appsVersion != apps.version()) {
        index = makeIndex();
        return *index;
    }
    // A reader of the kept index depends on the lists it was made from as much as the reader that made
    // it: without these reads, rows built from a kept index would outlive the next read of the browsers
    // or of other apps' windows.
    store.snapshot();
    apps.windows();
    apps.emptyApps();
    return *index;
}

PanelModel::Item PanelModel::tabItem(const BrowserTab& tab) { return currentIndex().row(tab); }

const Searchable* PanelModel::Index::entry(const BrowserTab& tab) const {
    auto found = entryByTab.find(tab.id());
    if (found == entryByTab.end()) return nullptr;
    const Searchable& indexed = entries()[found->second];
    return indexed.tab() == tab ? &indexed : nullptr;
}

PanelModel::Item PanelModel::Index::row(const BrowserTab& tab) const {
    const std::vector<BrowserTab>& tabs = search.snapshot()->tabs;
    std::less<const BrowserTab*> before;
    if (!tabs.empty() && !before(&tab, tabs.data()) && before(&tab, tabs.data() + tabs.size())) {
        return tabRows[static_cast<std::size_t>(&tab - tabs.data())];
    }
    return Item{tab};
}

std::shared_ptr<const PanelModel::Index> PanelModel::makeIndex() {
    auto made = std::make_shared<Index>();
    const std::shared_ptr<const TabSnapshot>& snapshot = store.snapshot();
    const std::vector<BrowserTab>& tabs = snapshot->tabs;
    auto sources = store.runningSources();
    made->search = SearchIndex(snapshot);
    std::vector<BrowserTab> recent = store.recentFirst();
    std::unordered_map<std::string, std::size_t> rank;
    rank.reserve(recent.size());
    for (std::size_t position = 0; position < recent.size(); ++position) rank.try_emplace(recent[position].id(), position);
    made->chips = Account::chips(sources, tabs);
    bool appWindowsOn = AppWindowStore::enabled();
    if (appWindowsOn) {
        for (AppWindow& window : WindowRanking::byRecency(apps.windows(), history.places())) {
            AppEntry entry;
            auto title = SearchQuery::foldedBytes(window.title.empty() ? window.appName : window.title);
            auto app = SearchQuery::foldedBytes(window.appName);
            entry.title = std::move(title.bytes);
            entry.titleMap = std::move(title.characterOfByte);
            entry.titleMask = FuzzyMatch::mask(entry.title);
            entry.app = std::move(app.bytes);
            entry.appMap = std::move(app.characterOfByte);
            entry.appMask = FuzzyMatch::mask(entry.app);
            entry.window = std::move(window);
            made->appWindows.push_back(std::move(entry));
        }
    }
    made->serial = ++indexesMade;
    made->version = store.tabsVersion();
    made->appsVersion = apps.version();

    const std::vector<Searchable>& entries = made->entries();
    made->entryByTab.reserve(entries.size());
    made->entryByRow.reserve(entries.size());
    made->tabRows = Item::together(tabs);
    for (std::size_t position = 0; position < tabs.size(); ++position) {
        made->entryByRow.emplace(made->tabRows[position].as<BrowserTab>(), position);
    }
    std::vector<std::size_t> entryRank(entries.size(), std::numeric_limits<std::size_t>::max());
    for (std::size_t position = 0; position < entries.size(); ++position) {
        std::string id = entries[position].tab().id();
        if (auto found = rank.find(id); found != rank.end()) entryRank[position] = found->second;
        made->entryByTab.try_emplace(std::move(id), position);
    }
    std::vector<std::size_t> order(entries.size());
    for (std::size_t position = 0; position < order.size(); ++position) order[position] = position;
    std::ranges::stable_sort(order, {}, [&](std::size_t position) { return entryRank[position]; });
    made->recentFirst.reserve(order.size());
    for (std::size_t position : order) made->recentFirst.push_back(entries[position]);

    made->windows = BrowserWindow::windows(recent);
    made->windowRows.assign(made->windows.begin(), made->windows.end());
    for (std::size_t position = 0; position < made->appWindows.size(); ++position) {
        made->appByID.try_emplace(made->appWindows[position].window.id(), position);
    }
    if (appWindowsOn) made->emptyApps = apps.emptyApps();
    made->cycle = Account::cycle(tabs);
    made->known = Account::known(made->chips, sources);
    made->partlyKnown = !profileAccess.unreadable().empty();
    favicons.preload(tabs);
    return made;
}

}  // namespace norvale
