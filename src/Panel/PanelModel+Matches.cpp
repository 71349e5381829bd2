// The matchers a typed query asks for every kind of row that is not a plain tab: the accounts it names,
// the typed address or web search, recently closed tabs, browser windows by name or profile, saved
// windows and the tabs kept in them, other apps' windows and running apps, and installed apps to launch.
// Each returns its rows in their final order: the higher score first, equal scores in the order of the
// list the candidates came from.

#include "Panel/PanelModel.h"

#include "Foundation/Text.h"
#include "Tab/BrowserRegistry.h"
#include "Panel/AddressTexts.h"
#include "Panel/RankedMatches.h"
#include "Platform/Platform.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace norvale {

namespace {

std::string joinedWords(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) {
        if (!text.empty()) text += ' ';
        text += word;
    }
    return text;
}

// Query terms are already folded, so a candidate's text must be folded the same way before it is
// scored.
std::string folded(std::string_view text) { return SearchQuery::foldedBytes(text).bytes; }

}  // namespace

// Reads the query as one account name: the first scope word if there is one, else all terms
// joined, so "work" and "mail" ask for "work mail". A scope with terms beside it names no account,
// and neither does a text of fewer than two characters. The result keeps the order of the known
// accounts.
std::vector<Account> PanelModel::namedAccounts(const SearchQuery& query) {
    std::string text;
    if (!query.scopes.empty()) {
        if (!query.terms.empty()) return {};
        text = query.scopes.front();
    } else {
        text = joinedWords(query.terms);
    }
    if (text::characterCount(text) < 2) return {};
    std::vector<Account> named;
    for (const Account& account : currentIndex().known) {
        if (names(text, account)) named.push_back(account);
    }
    return named;
}

// The query only tells whether any words remain beside the scopes; the row itself is made from the
// text as typed.
std::optional<PanelModel::Typed> PanelModel::typedItem(std::string_view typed, const SearchQuery& query,
                                                       const std::optional<Account>& active) {
    if (query.terms.empty()) return std::nullopt;
    // The words as typed: an address keeps its letter case and a search its diacritics, which the
    // folded query has lost.
    std::optional<TypedQuery::Intent> intent = TypedQuery::classify(withoutScopeWords(typed));
    if (!intent) return std::nullopt;

    // The chosen account comes first, then the front browser's, then the first running one. Of a
    // chosen account only browser and profile are carried over.
    Account account = active ? Account{active->browser, active->profile, std::nullopt}
                             : frontAccount().value_or(firstAccount());
    // Worked out before the return below moves intent and account away.
    std::string url = intent->kind == TypedQuery::Intent::Kind::search
                          ? searchAddress(intent->text, account.browser, account.profile)
                          : intent->url;
    return Typed{.intent = std::move(*intent), .account = std::move(account), .url = std::move(url)};
}

// Filters by account first, then scores what is left. The kept pointers reach into the list of
// closed tabs, so that list must not change until the rows are made.
std::vector<PanelModel::Item> PanelModel::closedItems(const SearchQuery& query, const std::optional<Account>& account) {
    std::vector<const ClosedTab*> kept;
    for (const ClosedTab& entry : closed.entries()) {
        if (account) {
            if (entry.browser != account->browser.bundleID || account->google) continue;
            if (account->profile) {
                // The directory decides when the entry has one, and the name only stands in for a
                // missing directory: an entry from "Profile 1" is left out for an account in
                // "Default" even if both profiles are called "Work".
                if (entry.profileDirectory && !entry.profileDirectory->empty()) {
                    if (*entry.profileDirectory != account->profile->directory) continue;
                } else if (!entry.profileName || *entry.profileName != account->profile->name) {
                    continue;
                }
            } else if (entry.profileName) {
                // An account without a profile takes only entries that name none.
                continue;
            }
        }
        kept.push_back(&entry);
    }
    std::vector<Item> rows;
    // With nothing typed, the rows keep the order of the list and nothing is scored.
    if (query.terms.empty() && query.scopes.empty()) {
        for (const ClosedTab* entry : kept) rows.push_back(Item{*entry});
        return rows;
    }
    RankedMatches<const ClosedTab*> matches;
    for (std::size_t position = 0; position < kept.size(); ++position) {
        if (auto score = AddressTexts::of(kept[position]->title, kept[position]->url).score(query)) {
            matches.add(kept[position], *score, position);
        }
    }
    for (const ClosedTab* entry : std::move(matches).ordered()) rows.push_back(Item{*entry});
    return rows;
}

// A window goes into one list at most: named if its own name matches, else byProfile if its label
// does. A window whose name fails still gets its chance by label. The named ones are ranked, the
// others stay in the index's order.
PanelModel::WindowMatches PanelModel::windowMatches(const SearchQuery& query, const std::optional<Account>& account) {
    WindowMatches found;
    if (query.terms.empty()) return found;
    RankedMatches<std::size_t> named;
    // Most windows share a handful of labels, each given by the window's browser, profile and privacy:
    // each is made, folded and scored once per build.
    std::unordered_map<std::string, bool> labelMatches;
    std::string labelKey;
    const Index& searchIndex = currentIndex();
    const auto& windows = searchIndex.windows;
    for (std::size_t position = 0; position < windows.size(); ++position) {
        const BrowserWindow& window = windows[position];
        if (account && !account->contains(window)) continue;
        if (window.name) {
            if (auto score = query.score(folded(*window.name), {}, {})) {
                named.add(position, *score, position);
                continue;
            }
        }
        // The key has to hold everything the label depends on, or two different labels would share
        // one answer. The zero bytes keep neighbouring parts from running together, as "ab" and
        // "c" would with "a" and "bc". The string is reused to spare an allocation per window.
        labelKey.clear();
        labelKey += window.isPrivate ? 'i' : window.profile ? 'p' : 'n';
        labelKey += window.browser.bundleID;
        labelKey += '\0';
        labelKey += window.browser.name;
        if (window.profile) {
            labelKey += '\0';
            labelKey += window.profile->name;
        }
        // A new key starts as false and is scored at once; ten windows of one profile cost one
        // scoring.
        auto [matches, isNew] = labelMatches.try_emplace(labelKey);
        if (isNew) matches->second = query.score(folded(label(window.browser, window.profile, window.isPrivate)), {}, {}).has_value();
        // windowRows is made from windows in the same order, so one position serves both.
        if (matches->second) found.byProfile.push_back(searchIndex.windowRows[position]);
    }
    for (std::size_t position : std::move(named).ordered()) found.named.push_back(searchIndex.windowRows[position]);
    return found;
}

// Fills three lists: windows found by name, windows found by their owner, and single tabs. A
// window is in one of the first two at most, but its tabs are tried either way.
PanelModel::SavedMatches PanelModel::savedMatches(const SearchQuery& query, const std::optional<Account>& account) {
    SavedMatches found;
    if (query.terms.empty()) return found;
    const std::vector<SavedWindow> sets = savedSets(account);
    // These point into sets, which therefore must stay unchanged until the windows are copied out
    // at the end.
    RankedMatches<const SavedWindow*> named;
    RankedMatches<Item> tabs;
    for (std::size_t position = 0; position < sets.size(); ++position) {
        const SavedWindow& savedWindow = sets[position];
        if (auto score = query.score(folded(savedWindow.name), {}, {})) {
            named.add(&savedWindow, *score, position);
        } else {
            // The owner is the profile's name, or the browser's when no profile was kept. It stays
            // empty for a browser the registry doesn't know.
            std::string owner;
            if (savedWindow.profileName) {
                owner = *savedWindow.profileName;
            } else if (auto browser = BrowserRegistry::shared().kind(savedWindow.browser)) {
                owner = browser->name;
            }
            if (query.score(folded(owner), {}, {})) found.byProfile.push_back(savedWindow);
        }
        // A saved window found by its name still offers the tabs that match on their own.
        for (std::size_t tab = 0; tab < savedWindow.tabs.size(); ++tab) {
            const SavedTab& kept = savedWindow.tabs[tab];
            if (auto score = AddressTexts::of(kept.title, kept.url).score(query)) {
                // Equal scores fall back on the window's place and then the tab's, so the second
                // tab of the first window (0, 1) comes before the first tab of the second (1, 0).
                tabs.add(Item{Item::SavedTabRow{savedWindow, static_cast<std::int64_t>(tab)}}, *score, position, tab);
            }
        }
    }
    for (const SavedWindow* savedWindow : std::move(named).ordered()) found.named.push_back(*savedWindow);
    found.tabs = std::move(tabs).ordered();
    return found;
}

// Gives nothing once an account is chosen. A window found by its app's name is not tried by title,
// so it shows up in one list only.
PanelModel::AppMatches PanelModel::appMatches(const SearchQuery& query, const std::optional<Account>& account) {
    AppMatches found;
    if (account || query.terms.empty()) return found;
    const Index& searchIndex = currentIndex();
    RankedMatches<Item> byApp;
    RankedMatches<Item> byTitle;
    for (std::size_t position = 0; position < searchIndex.appWindows.size(); ++position) {
        const AppEntry& entry = searchIndex.appWindows[position];
        // A cheap test before the scoring: a term whose mask has a bit the app's mask lacks can't
        // match. Term 0110 against app 0100 leaves 0010, so the name is skipped and the title
        // tried.
        const bool appHasLetters = std::ranges::all_of(
            query.termMasks, [&](std::uint64_t mask) { return (mask & ~entry.appMask) == 0; });
        if (appHasLetters) {
            if (auto score = query.score(entry.app, {}, {})) {
                byApp.add(Item{entry.window}, *score, position);
                continue;
            }
        }
        if (auto score = query.score(entry.title, entry.titleMask)) byTitle.add(Item{entry.window}, *score, position);
    }
    // Apps without windows are numbered after all the windows: with five windows the first such
    // app gets 5, so at equal scores the windows come first.
    const std::size_t firstApp = searchIndex.appWindows.size();
    for (std::size_t position = 0; position < searchIndex.emptyApps.size(); ++position) {
        const RunningApp& app = searchIndex.emptyApps[position];
        if (auto score = query.score(folded(app.name), {}, {})) byApp.add(Item{app}, *score, firstApp + position);
    }
    found.byApp = std::move(byApp).ordered();
    found.byTitle = std::move(byTitle).ordered();
    return found;
}

// Matches twice: first against all installed apps without a limit, to learn whether there is
// anything to offer, then among those alone with the running apps and the row limit. The limit
// covers both lists together, so whole and partly hold three rows between them at most.
PanelModel::LaunchMatches PanelModel::launchItems(const SearchQuery& query, const std::optional<Account>& account) {
    constexpr std::size_t kLaunchRows = 3;
    LaunchMatches found;
    if (account || !query.scopes.empty() || query.terms.empty()) return found;
    std::vector<InstalledApp> named = InstalledApps::matches(query.terms, installed.apps(), {}, std::nullopt);
    // The running apps are listed only once an installed app could be offered at all.
    if (named.empty()) return found;
    // Gathered from the workspace, the app windows and the apps without windows. An app without a
    // bundle ID can't be entered here.
    InstalledApps::BundleIDs running;
    for (const RunningApplication& app : platform::workspace().runningApplications()) {
        if (!app.bundleIdentifier.empty()) running.insert(app.bundleIdentifier);
    }
    for (const AppWindow& window : apps.windows()) {
        if (window.bundleID) running.insert(*window.bundleID);
    }
    for (const RunningApp& app : apps.emptyApps()) {
        if (app.bundleID) running.insert(*app.bundleID);
    }
    const std::string words = joinedWords(query.terms);
    for (InstalledApp& app : InstalledApps::matches(query.terms, named, running, kLaunchRows)) {
        // Whole means that the typed words are all of the app's words in the same order: for an
        // app with the words "text edit", typing both is whole and "text" alone is partly. The
        // comparison has to come before the app is moved into its row.
        auto& list = joinedWords(app.words) == words ? found.whole : found.partly;
        list.push_back(Item{std::move(app)});
    }
    return found;
}

}  // namespace norvale
