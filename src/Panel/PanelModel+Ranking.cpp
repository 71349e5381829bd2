// The one order of open windows that the window switcher's cards, the window chain and the panel's window
// rows share: by how recently each had the focus as the back history remembers it, the rest in the
// search index's order (browser windows by their most recently used tab, then other apps' windows).
//
// A window's rank is the position of the newest place that names it. Places name windows through keys:
// a place holding a tab names its tab's browser window ("b|bundle|window id"); a place without one names
// another app's window by process and window number ("a|pid|n|42") or, when it was recorded without a
// number, by process and title ("a|pid|t|Notes"). The two app forms are tagged apart, so a window titled
// "42" is never ranked by the place of window number 42. An app window tries its number first, then its
// title. The table is made afresh at every call from the at most 60 places the history keeps.

#include "Panel/PanelModel.h"

#include "Foundation/OutsideText.h"
#include "Runtime/Localized.h"

#include <fmt/format.h>

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace norvale {

namespace {

using RankTable = std::unordered_map<std::string, std::int64_t>;

std::string browserKey(std::string_view bundleID, std::int64_t windowID) {
    return fmt::format("b|{}|{}", bundleID, windowID);
}
std::string numberKey(std::int64_t pid, std::uint32_t windowID) { return fmt::format("a|{}|n|{}", pid, windowID); }
std::string titleKey(std::int64_t pid, std::string_view title) { return fmt::format("a|{}|t|{}", pid, title); }

std::string placeKey(const Place& place) {
    if (place.tab) return browserKey(place.tab->browser.bundleID, place.tab->windowID);
    if (place.windowID) return numberKey(place.pid, *place.windowID);
    return titleKey(place.pid, place.windowTitle);
}

// Each key at the position of the newest place that has it.
RankTable rankTable(std::span<const Place> places, bool appPlacesOnly) {
    RankTable table;
    for (std::size_t position = 0; position < places.size(); ++position) {
        if (appPlacesOnly && places[position].tab) continue;
        table.try_emplace(placeKey(places[position]), static_cast<std::int64_t>(position));
    }
    return table;
}

std::int64_t rankOf(const RankTable& table, const AppWindow& window) {
    if (window.windowID) {
        if (auto found = table.find(numberKey(window.pid, *window.windowID)); found != table.end()) return found->second;
    }
    if (auto found = table.find(titleKey(window.pid, window.title)); found != table.end()) return found->second;
    return PanelModel::kUnranked;
}

}  // namespace

std::vector<PanelModel::Ranked> PanelModel::ranked(std::span<const BrowserWindow> windows,
                                                   std::span<const AppWindow> appWindows, std::span<const Place> places) {
    RankTable table = rankTable(places, false);
    std::vector<Ranked> entries;
    entries.reserve(windows.size() + appWindows.size());
    for (const BrowserWindow& window : windows) {
        auto found = table.find(browserKey(window.browser.bundleID, window.windowID));
        entries.push_back(Ranked{Item{window}, found != table.end() ? found->second : kUnranked});
    }
    for (const AppWindow& window : appWindows) entries.push_back(Ranked{Item{window}, rankOf(table, window)});
    // Stable, so equal ranks keep the entries' positions: browser windows first, each list in its order.
    std::ranges::stable_sort(entries, {}, &Ranked::rank);
    return entries;
}

std::vector<AppWindow> PanelModel::byRecency(std::vector<AppWindow> windows, std::span<const Place> places) {
    RankTable table = rankTable(places, true);
    std::vector<std::pair<std::int64_t, std::size_t>> order;
    order.reserve(windows.size());
    for (std::size_t position = 0; position < windows.size(); ++position) {
        order.emplace_back(rankOf(table, windows[position]), position);
    }
    std::ranges::stable_sort(order, {}, &std::pair<std::int64_t, std::size_t>::first);
    std::vector<AppWindow> sorted;
    sorted.reserve(windows.size());
    for (const auto& [rank, position] : order) sorted.push_back(std::move(windows[position]));
    return sorted;
}

std::vector<PanelModel::Ranked> PanelModel::rankedWindows() {
    const Index& searchIndex = currentIndex();
    std::vector<AppWindow> appWindows;
    appWindows.reserve(searchIndex.appWindows.size());
    for (const AppEntry& entry : searchIndex.appWindows) appWindows.push_back(entry.window);
    return ranked(searchIndex.windows, appWindows, history.places());
}

PanelModel::SwitcherList PanelModel::switcherWindows() {
    // Places recorded while their tab was still unknown can then name their browser window.
    history.resolveTabs(store.tabs());
    SwitcherList list;
    auto entries = rankedWindows();
    list.frontIsFirst = !entries.empty() && entries.front().rank == 0;
    list.items.reserve(entries.size());
    for (Ranked& entry : entries) list.items.push_back(std::move(entry.item));
    return list;
}

std::vector<PanelModel::Item> PanelModel::switcherWindows(std::string_view matching) {
    SearchQuery parsed(matching);
    if (parsed.terms.empty()) return switcherWindows().items;
    // A window whose app (or profile) matches comes ahead of every window that matches only by its title.
    std::vector<Item> byApp;
    std::vector<Item> byTitle;
    for (Ranked& entry : rankedWindows()) {
        std::string appText;
        std::string titleText;
        if (const auto* window = entry.item.as<BrowserWindow>()) {
            appText = window->browser.name + " " + label(window->browser, window->profile, window->isPrivate);
            titleText = window->title();
        } else if (const auto* window = entry.item.as<AppWindow>()) {
            appText = window->appName;
            titleText = window->title.empty() ? window->appName : window->title;
        }
        std::string app = SearchQuery::foldedBytes(appText).bytes;
        if (parsed.score(app, {}, {})) {
            byApp.push_back(std::move(entry.item));
            continue;
        }
        std::string both = SearchQuery::foldedBytes(titleText + " " + appText).bytes;
        if (parsed.score(both, {}, {})) byTitle.push_back(std::move(entry.item));
    }
    byApp.insert(byApp.end(), std::make_move_iterator(byTitle.begin()), std::make_move_iterator(byTitle.end()));
    return byApp;
}

std::vector<PanelModel::Item> PanelModel::allWindows(const std::optional<Account>& account) {
    std::vector<Item> rows;
    if (!account) {
        for (Ranked& entry : rankedWindows()) rows.push_back(std::move(entry.item));
        return rows;
    }
    for (const BrowserWindow& window : currentIndex().windows) {
        if (account->contains(window)) rows.emplace_back(window);
    }
    return rows;
}

std::string PanelModel::label(const BrowserKind& browser, const std::optional<Profile>& profile, bool isPrivate) {
    if (isPrivate) return tr("Incognito", "A private browser window, as Chrome calls it");
    if (profile && hasSeveralProfiles(browser)) return text::label(profile->name);
    return browser.name;
}

}  // namespace norvale
