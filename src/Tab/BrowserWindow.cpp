/*
 * Turns a flat list of tabs into windows and derives a window's id, active tab, title and tab
 * count. Grouping collects tabs under a browser and window key, sorts each group by position, then
 * takes the window's own fields from the sorted group. The title leans on the active tab when the
 * window has no name of its own.
 */
#include "Tab/BrowserWindow.h"

#include "Tab/Hashing.h"
#include "Runtime/Localized.h"

#include <algorithm>
#include <unordered_map>

namespace norvale {

std::string BrowserWindow::id() const {
    return browser.bundleID + "|" + std::to_string(windowID);
}

std::optional<BrowserTab> BrowserWindow::active() const {
    // Should several tabs be flagged, the first in position order wins.
    auto selected =
        std::find_if(tabs.begin(), tabs.end(), [](const BrowserTab& tab) { return tab.isActiveInWindow; });
    if (selected != tabs.end()) return *selected;
    if (!tabs.empty()) return tabs.front();
    return std::nullopt;
}

std::string BrowserWindow::title() const {
    if (name) return *name;
    auto tab = active();
    if (!tab) return {};
    return tab->title.empty() ? tab->url : tab->title;
}

std::string BrowserWindow::count() const {
    return trPlural("{} tab", "{} tabs", static_cast<long long>(tabs.size()), "How many tabs a window has; plural");
}

std::vector<BrowserWindow> BrowserWindow::windows(std::span<const BrowserTab> tabs) {
    std::vector<std::string> keys;
    std::unordered_map<std::string, std::vector<BrowserTab>> groups;
    for (const auto& tab : tabs) {
        auto key = tab.browser.bundleID + "|" + std::to_string(tab.windowID);
        // The map has no useful order, so `keys` remembers when each window first appeared.
        // `try_emplace` leaves an existing group as it is and reports whether the key is new.
        auto [group, isNew] = groups.try_emplace(key);
        if (isNew) keys.push_back(key);
        group->second.push_back(tab);
    }

    std::vector<BrowserWindow> result;
    result.reserve(keys.size());
    for (const auto& key : keys) {
        // Each key was stored together with at least one tab, so the group exists and `front()`
        // below has something to return.
        auto& group = groups[key];
        // Sorting has to come before the first tab is picked: with indexes 3, 1, 2 in the input,
        // the tab at index 1 supplies the profile and privacy.
        std::stable_sort(group.begin(), group.end(),
                         [](const BrowserTab& a, const BrowserTab& b) { return a.index < b.index; });
        const BrowserTab& first = group.front();
        BrowserWindow window{.browser = first.browser,
                             .windowID = first.windowID,
                             .profile = first.profile,
                             .isPrivate = first.isPrivate,
                             .name = std::nullopt,
                             .tabs = {}};
        // The name may come from a later tab than the other fields do: the first tab in position
        // order that carries one decides, even if that name is empty. It must be read before the
        // group is moved away.
        auto named = std::find_if(group.begin(), group.end(),
                                  [](const BrowserTab& tab) { return tab.windowName.has_value(); });
        if (named != group.end()) window.name = named->windowName;
        window.tabs = std::move(group);
        result.push_back(std::move(window));
    }
    return result;
}

}  // namespace norvale

std::size_t std::hash<norvale::BrowserWindow>::operator()(const norvale::BrowserWindow& window) const noexcept {
    std::size_t seed = 0;
    norvale::detail::hashInto(seed, window.browser);
    norvale::detail::hashInto(seed, window.windowID);
    norvale::detail::hashInto(seed, window.profile);
    norvale::detail::hashInto(seed, window.isPrivate);
    norvale::detail::hashInto(seed, window.name);
    // Tabs are mixed in one after another, so the same tabs in another order generally give
    // another hash, matching equality, which compares them in order.
    for (const auto& tab : window.tabs) norvale::detail::hashInto(seed, tab);
    return seed;
}
