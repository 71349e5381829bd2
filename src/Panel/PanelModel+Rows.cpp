// The row builders: what one section of the panel holds (pins, back places, saved windows with their
// tabs, the By App groups, the By Site groups), each row's secondary text, and the look-ups of a window
// row by id and of a tab's window.

#include "Panel/PanelModel.h"

#include "Foundation/OutsideText.h"
#include "Foundation/Overloaded.h"
#include "Tab/BrowserRegistry.h"
#include "Panel/JoinedText.h"
#include "Panel/RowRunner.h"
#include "Panel/WindowRanking.h"
#include "Runtime/Localized.h"

#include <algorithm>
#include <set>
#include <unordered_map>

namespace norvale {

// Every payload kind needs a handler here or std::visit doesn't compile, and all handlers must
// return the same type, which is why each one spells out std::string.
std::string PanelModel::host(const Item& row) {
    return std::visit(
        Overloaded{
            [&](const Place& place) -> std::string {
                // A place falls back in three steps: its tab's host, then the name the registry
                // has for its bundle id, then the app name kept in the place itself.
                if (place.tab) return place.tab->host();
                if (place.bundleID) {
                    if (auto browser = BrowserRegistry::shared().kind(*place.bundleID)) return browser->name;
                }
                return place.appName;
            },
            [&](const Item::PinRow& pin) -> std::string { return pin.tab ? pin.tab->host() : pin.pin.host(); },
            [&](const BrowserTab& tab) -> std::string { return tab.host(); },
            [&](const Account& account) -> std::string { return account.label(); },
            [&](const ClosedTab& entry) -> std::string { return BrowserTab::hostOf(entry.url); },
            [&](const Typed& typed) -> std::string { return typed.host(); },
            [&](const BrowserWindow& window) -> std::string { return detail(window); },
            [&](const SavedWindow& saved) -> std::string { return detail(saved); },
            [&](const Item::SavedTabRow& tab) -> std::string { return savedTabHost(tab.window, tab.index); },
            [&](const Item::UndoRow& undo) -> std::string { return text::label(undo.window.name); },
            [&](const Item::ShowAllSaved&) -> std::string { return {}; },
            [&](const AppWindow& window) -> std::string {
                // The app's name comes first, followed by one part for each word state() gives; a
                // window with no such words shows the name alone.
                std::vector<std::string> parts{window.appName};
                for (std::string& word : window.state()) parts.push_back(std::move(word));
                return JoinedText::join(parts);
            },
            [&](const RunningApp&) -> std::string {
                return tr("no windows", "On the row of a running app: it has no window open");
            },
            [&](const Item::ShowAllWindows&) -> std::string { return {}; },
            [&](const InstalledApp&) -> std::string {
                return tr("not open", "On the row of an installed app: it isn't running");
            },
        },
        row.payload());
}

std::string PanelModel::savedTabHost(const SavedWindow& savedWindow, std::int64_t index) {
    std::string tabHost;
    // The sign is tested before the cast because a negative index would turn into a huge unsigned
    // number. With three tabs, index 3 fails the second test, so the host stays empty and nothing
    // is read past the end.
    if (index >= 0 && static_cast<std::size_t>(index) < savedWindow.tabs.size()) {
        tabHost = savedWindow.tabs[static_cast<std::size_t>(index)].host();
    }
    if (mode() == Mode::saved) return tabHost;
    return JoinedText::join({tabHost, text::label(savedWindow.name)});
}

std::optional<PanelModel::RowHits> PanelModel::hits(const Item& row) {
    // current() has to come first: the next line dereferences built without a check.
    current();
    if (built->query.terms.empty()) return std::nullopt;
    // A row found to have no hits is remembered as an empty optional, so it too is answered here
    // without being worked out again.
    if (auto found = built->hits.find(row.id()); found != built->hits.end()) return found->second;
    // Lit as the build's own row of that id, the first one when several share it; a row the build
    // doesn't hold has none.
    std::optional<RowHits> lit;
    const std::vector<Item>& items = built->items;
    auto same = std::ranges::find_if(items, [&](const Item& item) { return item.id() == row.id(); });
    if (same != items.end()) {
        // The row and the query are copied, not referenced, because built may be dropped during
        // the work below, as the check afterwards allows for, and references into it would then
        // dangle.
        const Item listed = *same;
        const SearchQuery query = built->query;
        lit = hitsOf(listed, query, currentIndex());
    }
    // Working the hits out only reads; the build is still the one they belong to unless it was dropped.
    if (built) built->hits.emplace(row.id(), lit);
    // If the build was dropped meanwhile, the answer is still returned but not remembered, so the
    // next call works it out afresh.
    return lit;
}

// Looks among the browser windows first and then among other apps' windows. Both maps hold
// positions, not rows, so each is only valid with the list of the same index. An id in neither map
// gives nullopt.
std::optional<PanelModel::Item> PanelModel::windowItem(std::string_view id) {
    const Index& searchIndex = currentIndex();
    if (auto found = searchIndex.windowByID.find(std::string(id)); found != searchIndex.windowByID.end()) {
        return searchIndex.windowRows[found->second];
    }
    if (auto found = searchIndex.appByID.find(std::string(id)); found != searchIndex.appByID.end()) {
        return Item{searchIndex.appWindows[found->second].window};
    }
    return std::nullopt;
}

bool PanelModel::hasWindow(const Account& account) { return RowRunner::frontTab(store.tabs(), account).has_value(); }

std::optional<BrowserWindow> PanelModel::window(const BrowserTab& tab) {
    for (const BrowserWindow& window : currentIndex().windows) {
        // The window number alone isn't enough: window 7 of one browser must not be taken for
        // window 7 of another, so the bundle id has to match too.
        if (window.windowID == tab.windowID && window.browser.bundleID == tab.browser.bundleID) return window;
    }
    return std::nullopt;
}

BrowserKind PanelModel::fallbackBrowser() {
    return BrowserKind{.bundleID = "com.google.Chrome", .name = "Chrome", .dataFolder = "Google/Chrome",
                       .family = BrowserKind::Family::chromium, .titleName = "Google Chrome"};
}

// Makes a tab out of a pin that has no open one, so that it can be scored like a tab. The profile
// is filled in only when the pin has a profile name; a directory without a name is ignored, and a
// name without a directory gets an empty directory.
BrowserTab PanelModel::standIn(const Pin& pin, const BrowserRegistry& registry) {
    BrowserTab tab{.browser = registry.kind(pin.browser).value_or(fallbackBrowser()), .title = pin.title, .url = pin.url};
    if (pin.profileName) {
        tab.profile = Profile{.browser = pin.browser, .directory = pin.profileDirectory.value_or(""), .name = *pin.profileName};
    }
    return tab;
}

std::vector<PanelModel::Item> PanelModel::pinnedItems(const SearchQuery& query, const std::optional<Account>& account) {
    // A query made of scopes alone still filters the pins, whereas hits() looks at the terms only.
    const bool hasQuery = !query.terms.empty() || !query.scopes.empty();
    const Index& searchIndex = currentIndex();
    std::vector<Item> rows;
    for (const Pin& pin : pins.pins()) {
        if (!pin.isWindow()) {
            if (account && !account->contains(pin)) continue;
            std::optional<BrowserTab> live = searchIndex.pinnedTab(pin);
            if (hasQuery) {
                // An open pinned tab was folded with the index; a pin whose page is closed is still found
                // by its title and address.
                if (const Searchable* indexed = live ? searchIndex.entry(*live) : nullptr) {
                    if (!query.score(*indexed)) continue;
                } else {
                    // An index of just this one tab is built so that the pin is folded and scored
                    // the same way as the open tabs. Taking the front entry relies on the single
                    // tab pushed here.
                    auto scored = std::make_shared<TabSnapshot>();
                    scored->tabs.push_back(live ? *live : standIn(pin, BrowserRegistry::shared()));
                    SearchIndex one(std::move(scored));
                    if (!query.score(one.entries().front())) continue;
                }
            }
            rows.push_back(Item{Item::PinRow{pin, std::move(live)}});
            continue;
        }
        // Window pins belong to no account, and are found by their title and app alone.
        if (account) continue;
        Item row{Item::PinRow{pin, std::nullopt}};
        if (hasQuery) {
            // Reading pin.window without a check relies on isWindow() having been true for every
            // pin that gets this far.
            const std::string text = SearchQuery::foldedBytes(title(row) + " " + pin.window->appName).bytes;
            if (!query.score(text, {}, {})) continue;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<SavedWindow> PanelModel::savedSets(const std::optional<Account>& account) {
    const auto& entries = saved.entries();
    if (!account) return entries;
    std::vector<SavedWindow> kept;
    // A Google account gets no saved windows, since the tests below can compare only browser and
    // profile.
    if (account->google) return kept;
    for (const SavedWindow& savedWindow : entries) {
        if (savedWindow.browser != account->browser.bundleID) continue;
        bool belongs = false;
        if (account->profile) {
            // The directory decides whenever the saved window has one; the name is compared only
            // when it is missing or empty. A window saved from directory "Profile 1" named "Work"
            // therefore doesn't belong to an account in "Profile 2", even if that is also named
            // "Work".
            if (savedWindow.profileDirectory && !savedWindow.profileDirectory->empty()) {
                belongs = *savedWindow.profileDirectory == account->profile->directory;
            } else {
                belongs = savedWindow.profileName && *savedWindow.profileName == account->profile->name;
            }
        } else {
            // An account without a profile takes only windows saved without a profile name.
            belongs = !savedWindow.profileName;
        }
        if (belongs) kept.push_back(savedWindow);
    }
    return kept;
}

// A collapsed window gives one row; an expanded one is followed by a row per tab in saved order,
// each carrying the index that savedTabHost() later reads.
std::vector<PanelModel::Item> PanelModel::rows(const SavedWindow& savedWindow) {
    std::vector<Item> rows{Item{savedWindow}};
    if (!expanded().contains(savedWindow.id)) return rows;
    for (std::size_t index = 0; index < savedWindow.tabs.size(); ++index) {
        rows.push_back(Item{Item::SavedTabRow{savedWindow, static_cast<std::int64_t>(index)}});
    }
    return rows;
}

void PanelModel::expand(const SavedWindow& savedWindow, bool on) {
    std::set<Uuid> shown = expandedField.peek();
    if (on) {
        shown.insert(savedWindow.id);
    } else {
        shown.erase(savedWindow.id);
    }
    // The changed copy is stored before invalidate(), so rows built afterwards see the new state.
    // Expanding twice or collapsing a closed window leaves the set as it was.
    expandedField.set(std::move(shown));
    invalidate();
}

std::vector<PanelModel::Section> PanelModel::appSections(const TabList& tabs,
                                                         const std::optional<Account>& account) {
    std::vector<Section> groups;
    std::unordered_map<std::string, std::size_t> groupOfKey;
    for (const BrowserTab* listed : tabs) {
        const BrowserTab& tab = *listed;
        std::string key = tab.browser.bundleID + "|";
        // Private tabs of one browser share a single group whatever their profile, as in
        // "com.google.Chrome|incognito".
        key += tab.isPrivate ? std::string("incognito") : tab.profile ? tab.profile->id() : std::string();
        // groups.size() is the position the new group is about to get, so the push_back below must
        // follow for every new key. With two groups present, a new key maps to 2 and its section
        // becomes groups[2].
        auto [found, isNew] = groupOfKey.try_emplace(key, groups.size());
        if (isNew) {
            std::string groupLabel = tab.browser.name;
            if (tab.isPrivate) {
                groupLabel = tr("Incognito", "A private browser window, as Chrome calls it");
            } else if (tab.profile && hasSeveralProfiles(tab.browser)) {
                groupLabel = text::label(tab.profile->name);
            }
            std::string groupTitle =
                groupLabel == tab.browser.name ? tab.browser.name : JoinedText::join({tab.browser.name, groupLabel});
            groups.push_back(Section{.title = std::move(groupTitle)});
        }
        groups[found->second].items.push_back(tabItem(tab));
    }
    if (!account) {
        // Grouped by process, not by name, so two running apps with the same name get a section
        // each. Positions continue after the browser groups: with three of those, the first app
        // gets 3.
        std::unordered_map<std::int32_t, std::size_t> groupOfApp;
        for (const AppEntry& entry : currentIndex().appWindows) {
            auto [found, isNew] = groupOfApp.try_emplace(entry.window.pid, groups.size());
            if (isNew) groups.push_back(Section{.title = entry.window.appName});
            groups[found->second].items.push_back(Item{entry.window});
        }
    }
    for (std::size_t number = 0; number < groups.size(); ++number) {
        // The number keeps ids distinct when two sections share a title, as in "app|0|Notes" and
        // "app|1|Notes". It also means a section's id changes when the groups before it change.
        groups[number].id = "app|" + std::to_string(number) + "|" + groups[number].title;
    }
    return groups;
}

std::vector<PanelModel::Item> PanelModel::backItems(const std::optional<Account>& account) {
    constexpr std::size_t kBackRows = 6;
    std::vector<Item> rows;
    std::optional<AppWindowStore::BundleIDs> excluded;
    for (Place& place : history.behind()) {
        // Counts rows kept, not places visited, so skipped places don't use up the limit.
        if (rows.size() == kBackRows) break;
        if (place.tab) {
            if (account && !account->contains(*place.tab)) continue;
        } else if (account) {
            // Without a tab there is nothing to match against the account, so the place is left
            // out.
            continue;
        } else if (!place.isBrowser(BrowserRegistry::shared())) {
            if (!AppWindowStore::enabled()) continue;
            // The excluded apps are fetched at the first place that needs them and reused for the
            // rest of the loop. Browser places without a tab never reach this test.
            if (!excluded) excluded = AppWindowStore::excludedApps();
            if (excluded->contains(place.bundleID.value_or(""))) continue;
        }
        rows.push_back(Item{std::move(place)});
    }
    return rows;
}

std::vector<std::pair<std::string, PanelModel::TabList>> PanelModel::sites(const TabList& tabs) {
    std::vector<std::pair<std::string, TabList>> groups;
    std::unordered_map<std::string, std::size_t> groupOfHost;
    for (const BrowserTab* tab : tabs) {
        std::string site = tab->host();
        auto [found, isNew] = groupOfHost.try_emplace(site, groups.size());
        // try_emplace has copied the host as its key, so the string can be moved from here.
        if (isNew) groups.emplace_back(std::move(site), TabList{});
        groups[found->second].second.push_back(tab);
    }
    return groups;
}

std::vector<PanelModel::Item> PanelModel::allWindows(const std::optional<Account>& account) {
    std::vector<Item> rows;
    if (!account) return ranking().windows();
    // With an account only browser windows are considered, in the index's order and not by
    // ranking.
    for (const BrowserWindow& window : currentIndex().windows) {
        if (account->contains(window)) rows.emplace_back(window);
    }
    return rows;
}

std::string PanelModel::label(const BrowserKind& browser, const std::optional<Profile>& profile, bool isPrivate) {
    // Private is tested first, so a private window never shows its profile's name. The profile is
    // named only where the browser has several; otherwise the browser's own name is used.
    if (isPrivate) return tr("Incognito", "A private browser window, as Chrome calls it");
    if (profile && hasSeveralProfiles(browser)) return text::label(profile->name);
    return browser.name;
}

}  // namespace norvale
