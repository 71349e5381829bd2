/*
 * Ranks open windows by looking each one up in a table built from the history's places. The static
 * functions work only on what they are given: rankTable turns the places into key-to-position
 * entries, rankOf or a direct lookup gives each window its number, and a stable sort orders them.
 * The member functions fetch the windows and places through the parts, run that ranking, and strip
 * the ranks or split the result by search match. Both sides must build their keys with the same
 * helpers, or windows silently come out unranked.
 */
#include "Panel/WindowRanking.h"

#include "Model/FuzzyMatch.h"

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

// The tab is tested first, so a place with a tab never yields an app key, even when it also
// carries a window number or title.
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
        // try_emplace leaves an existing key alone, and the places run newest first: a window
        // named at positions 0 and 3 keeps 0. Skipped tab places still use up their position, so
        // ranks may have gaps; only their order matters.
        table.try_emplace(placeKey(places[position]), static_cast<std::int64_t>(position));
    }
    return table;
}

// A number match wins even over a newer title match: with the title key at 0 and the number key at
// 3, the rank is 3. Windows of one process with equal titles can share a rank through the title
// key.
std::int64_t rankOf(const RankTable& table, const AppWindow& window) {
    if (window.windowID) {
        if (auto found = table.find(numberKey(window.pid, *window.windowID)); found != table.end()) return found->second;
    }
    if (auto found = table.find(titleKey(window.pid, window.title)); found != table.end()) return found->second;
    return WindowRanking::kUnranked;
}

}  // namespace

std::vector<WindowRanking::Ranked> WindowRanking::ranked(std::span<const BrowserWindow> windows,
                                                         std::span<const AppWindow> appWindows,
                                                         std::span<const Place> places) {
    RankTable table = rankTable(places, false);
    std::vector<Ranked> entries;
    entries.reserve(windows.size() + appWindows.size());
    for (const BrowserWindow& window : windows) {
        auto found = table.find(browserKey(window.browser.bundleID, window.windowID));
        // kUnranked is the largest 64-bit value, so windows that no place names sort behind every
        // ranked one.
        entries.push_back(Ranked{Item{window}, found != table.end() ? found->second : kUnranked});
    }
    for (const AppWindow& window : appWindows) entries.push_back(Ranked{Item{window}, rankOf(table, window)});
    // Stable, so equal ranks keep the entries' positions: browser windows first, each list in its order.
    std::ranges::stable_sort(entries, {}, &Ranked::rank);
    return entries;
}

std::vector<AppWindow> WindowRanking::byRecency(std::vector<AppWindow> windows, std::span<const Place> places) {
    RankTable table = rankTable(places, true);
    // Sorts small pairs of rank and original position instead of the windows themselves. Comparing
    // the rank alone leaves ties in their given order.
    std::vector<std::pair<std::int64_t, std::size_t>> order;
    order.reserve(windows.size());
    for (std::size_t position = 0; position < windows.size(); ++position) {
        order.emplace_back(rankOf(table, windows[position]), position);
    }
    std::ranges::stable_sort(order, {}, &std::pair<std::int64_t, std::size_t>::first);
    std::vector<AppWindow> sorted;
    sorted.reserve(windows.size());
    // Each position occurs exactly once in the order, so no window is moved from twice.
    for (const auto& [rank, position] : order) sorted.push_back(std::move(windows[position]));
    return sorted;
}

std::vector<WindowRanking::Ranked> WindowRanking::rankedWindows() {
    // The browser windows arrive as a span into storage held elsewhere, so that storage must stay
    // unchanged until ranked() returns.
    OpenWindows open = parts.windows();
    return ranked(open.browserWindows, open.appWindows, parts.history.places());
}

WindowRanking::SwitcherList WindowRanking::switcherWindows() {
    // Places recorded while their tab was still unknown can then name their browser window.
    parts.history.resolveTabs(parts.store.tabs());
    SwitcherList list;
    auto entries = rankedWindows();
    // Rank 0 means the newest place names this window. If the newest place names a window that is
    // no longer open, the first entry has rank 1 or more and the flag stays false, as it does for
    // an empty list.
    list.frontIsFirst = !entries.empty() && entries.front().rank == 0;
    list.items.reserve(entries.size());
    for (Ranked& entry : entries) list.items.push_back(std::move(entry.item));
    return list;
}

std::vector<WindowRanking::Item> WindowRanking::switcherWindows(std::string_view matching) {
    SearchQuery parsed(matching);
    // A query without terms gives the plain switcher list, tab resolution included.
    if (parsed.terms.empty()) return switcherWindows().items;
    // A window whose app (or profile) matches comes ahead of every window that matches only by its title.
    std::vector<Item> byApp;
    std::vector<Item> byTitle;
    for (Ranked& entry : rankedWindows()) {
        // Yields the app text and the title text for each kind of item. An app window without a
        // title uses its app name as the title. The windowless branch only completes the visit,
        // since rankedWindows() makes items from browser and app windows alone.
        auto [appText, titleText] = entry.item.visit(
            [this](const BrowserWindow& window) {
                return std::pair(window.browser.name + " " + parts.label(window), window.title());
            },
            [](const AppWindow& window) {
                return std::pair(window.appName, window.title.empty() ? window.appName : window.title);
            },
            [](const WindowlessRow auto&) { return std::pair(std::string(), std::string()); });
        std::string app = SearchQuery::foldedBytes(appText).bytes;
        // The score serves only as a yes or no, so each group keeps the recency order in which the
        // entries arrive. The continue below keeps a window out of the second group.
        if (parsed.score(app, {}, {})) {
            byApp.push_back(std::move(entry.item));
            continue;
        }
        // Title and app text are scored as one string here, so the query is tested against both
        // together.
        std::string both = SearchQuery::foldedBytes(titleText + " " + appText).bytes;
        if (parsed.score(both, {}, {})) byTitle.push_back(std::move(entry.item));
    }
    byApp.insert(byApp.end(), std::make_move_iterator(byTitle.begin()), std::make_move_iterator(byTitle.end()));
    return byApp;
}

std::vector<WindowRanking::Item> WindowRanking::windows() {
    std::vector<Item> rows;
    for (Ranked& entry : rankedWindows()) rows.push_back(std::move(entry.item));
    return rows;
}

}  // namespace norvale
