// The section builder: which sections the panel lists for the typed query, the mode and the account in
// force, in which order, under which ids and titles, with which rows and limits.
//
// Every tab row of every mode comes from one list: the index's tabs, most recently used first, less the
// tabs already shown as pins and the tabs of other accounts, and, with a query, only those that match,
// best score first (equal scores keep the recent-first order). Pins come first wherever they show, so a
// tab is never listed twice. The modes then cut that list up: All without a query adds the back places,
// windows, saved windows and closed tabs around it; All with a query merges twelve kinds of matches
// into one "Results" section; By Site, By Window and By App group it; Saved lists saved windows only.

#include "Panel/PanelModel.h"

#include "Model/ParallelScores.h"

#include "Foundation/Text.h"
#include "Panel/JoinedText.h"
#include "Panel/RankedMatches.h"
#include "Runtime/Localized.h"

#include <algorithm>
#include <unordered_set>

namespace norvale {

namespace {

// The cut applies above six windows, and the row that shows all comes on top of it: nine windows
// give six rows and a seventh that carries the number 9.
constexpr std::size_t kWindowRows = 6;
// Counts saved windows, not rows: the section takes everything rows() returns for each of the
// first five, so it can be longer than five lines.
constexpr std::size_t kSavedRows = 5;

// Whether the tab is one of `tabs` by identity: the fields its id is made of, compared without making
// the id of every tab on every keystroke.
bool isAmong(const BrowserTab& tab, const std::vector<BrowserTab>& tabs) {
    // Window, index and tab numbers alone could agree between two browsers, so the bundle ID has
    // to match as well.
    return std::ranges::any_of(tabs, [&](const BrowserTab& other) {
        return other.windowID == tab.windowID && other.index == tab.index && other.tabID == tab.tabID &&
               other.browser.bundleID == tab.browser.bundleID;
    });
}

// Serves as a set key: tabs with the same browser, profile and Google account give the same text,
// so the size of a set of these is the number of distinct accounts.
std::string accountOf(const BrowserTab& tab) { return Account{tab.browser, tab.profile, tab.googleAccount}.id(); }

// Within a site: by profile name, then browser name, then Google account.
bool tabBefore(const BrowserTab& a, const BrowserTab& b) {
    // A missing profile compares as an empty name, and so does a missing Google account below.
    // Tabs equal in all three give false both ways round, which a stable sort needs to leave them
    // in the order they came.
    const std::string profileA = a.profile ? a.profile->name : std::string();
    const std::string profileB = b.profile ? b.profile->name : std::string();
    if (auto order = text::plainCompare(profileA, profileB); order != 0) return order < 0;
    if (auto order = text::plainCompare(a.browser.name, b.browser.name); order != 0) return order < 0;
    const std::string googleA = a.googleAccount ? a.googleAccount->label() : std::string();
    const std::string googleB = b.googleAccount ? b.googleAccount->label() : std::string();
    return text::plainCompare(googleA, googleB) < 0;
}

// Adds nothing for an empty list, so callers needn't test first. buildSections depends on this: an
// empty list of sections there means that nothing matched, and only then is a web search offered.
void addSection(std::vector<PanelModel::Section>& sections, std::string id, std::string title,
                std::vector<PanelModel::Item> rows) {
    if (rows.empty()) return;
    sections.push_back(PanelModel::Section{std::move(id), std::move(title), std::move(rows)});
}

// Moves the rows out of the given list even when it is passed as a plain variable, so the caller's
// list keeps its length but its elements are spent. Append each list once and don't read it
// afterwards.
template <typename Rows>
void append(std::vector<PanelModel::Item>& rows, Rows&& more) {
    for (auto& row : more) rows.push_back(PanelModel::Item{std::move(row)});
}

std::string pinnedTitle() { return tr("Pinned", "A section title: the pinned tabs and windows"); }
std::string closedTitle() { return tr("Recently closed", "A section title: tabs closed lately"); }

}  // namespace

// The result holds pointers, not copies, so it must not outlive the tabs behind the index's
// entries. Use it up while building the sections; don't store it.
PanelModel::TabList PanelModel::matchedTabs(const SearchQuery& query, const std::optional<Account>& account,
                                            const std::vector<BrowserTab>& pinnedTabs) {
    // A query made of scopes alone, without any words, still counts as a query. buildSections
    // applies the same test, and the two must agree, or the tabs would come in an order that
    // doesn't fit the sections built from them.
    const bool hasQuery = !query.terms.empty() || !query.scopes.empty();
    RankedMatches<const BrowserTab*> matches;
    TabList tabs;
    const auto& entries = currentIndex().recentFirst;
    // A long list is scored on several cores; the scores come back in the list's order.
    const std::vector<std::optional<double>> scores =
        hasQuery ? ParallelScores::of(query, entries) : std::vector<std::optional<double>>{};
    // Counts only the tabs that are kept and passes their recent-first rank along with the score.
    // If B, C and D follow each other in the index with scores 2, 3 and 2, they get 0, 1 and 2 and
    // come out as C, B, D.
    std::size_t position = 0;
    for (std::size_t at = 0; at < entries.size(); ++at) {
        const BrowserTab& tab = entries[at].tab();
        if (!pinnedTabs.empty() && isAmong(tab, pinnedTabs)) continue;
        if (account && !account->contains(tab)) continue;
        if (!hasQuery) {
            // Without a query the scores list is empty, so this branch must come before the one
            // that reads scores[at].
            tabs.push_back(&tab);
        } else if (const auto& score = scores[at]) {
            matches.add(&tab, *score, position++);
        }
    }
    if (hasQuery) tabs = std::move(matches).ordered();
    return tabs;
}

// Builds the pin rows first, because the tab list leaves out what they show, then puts the account
// and typed address sections ahead of those of the mode. The undo row is added last but goes to
// the very top.
std::vector<PanelModel::Section> PanelModel::buildSections(const std::string& typed, Mode mode,
                                                           const std::optional<Account>& chosen) {
    // While cycling, the typed words, the mode and the chosen account play no part.
    if (cycling()) return cycleSections();

    const SearchQuery query(typed);
    const bool hasQuery = !query.terms.empty() || !query.scopes.empty();
    // The account in force depends on the typed text as well as on the chosen one, so everything
    // below filters by this value and not by `chosen`.
    const std::optional<Account> active = activeAccount(typed, chosen);
    std::vector<Item> pinRows = pinnedItems(query, active);
    std::vector<BrowserTab> pinnedTabs;
    // Copies the tabs out now, since the pin rows themselves are moved into a section later. A pin
    // row without a tab adds nothing here and so hides no tab.
    for (const Item& row : pinRows) {
        if (auto tab = row.tab()) pinnedTabs.push_back(std::move(*tab));
    }
    const TabList matched = matchedTabs(query, active, pinnedTabs);
    // Saved mode has no section for closed tabs, so the lookup is skipped there.
    std::vector<Item> closedRows = mode == Mode::saved ? std::vector<Item>{} : closedItems(query, active);

    std::vector<Section> sections;
    std::vector<Item> accountRows;
    for (Account& account : namedAccounts(query)) accountRows.push_back(Item{std::move(account)});
    addSection(sections, "account", tr("Account", "A section title: the accounts the typed words name"),
               std::move(accountRows));
    const std::optional<Typed> typedRow = typedItem(typed, query, active);
    const std::string openTitle = tr("Open", "A section title: the typed address or web search");
    // An address is offered right away, above the matches. The list is then no longer empty, so
    // the check after the switch can't add the same row a second time.
    if (typedRow && typedRow->intent.kind == TypedQuery::Intent::Kind::address) {
        sections.push_back(Section{"open", openTitle, {Item{*typedRow}}});
    }

    // Each case moves from pinRows and closedRows, and only one case runs, so neither may be read
    // after the switch.
    switch (mode) {
    case Mode::all:
        if (hasQuery) {
            addResults(sections, query, active, std::move(pinRows), matched, std::move(closedRows));
        } else {
            addRecent(sections, active, std::move(pinRows), matched);
            addSection(sections, "closed", closedTitle(), std::move(closedRows));
        }
        break;
    case Mode::bySite:
        addSection(sections, "pinned", pinnedTitle(), std::move(pinRows));
        addSites(sections, matched);
        addSection(sections, "closed", closedTitle(), std::move(closedRows));
        break;
    case Mode::byWindow:
        addSection(sections, "pinned", pinnedTitle(), std::move(pinRows));
        addWindows(sections, matched);
        addSection(sections, "closed", closedTitle(), std::move(closedRows));
        break;
    case Mode::byApp:
        addSection(sections, "pinned", pinnedTitle(), std::move(pinRows));
        for (Section& section : appSections(matched, active)) sections.push_back(std::move(section));
        addSection(sections, "closed", closedTitle(), std::move(closedRows));
        break;
    case Mode::saved:
        addSaved(sections, query, hasQuery, active);
        break;
    }

    // A web search is offered only when nothing else is.
    if (typedRow && sections.empty() && mode != Mode::saved) sections.push_back(Section{"open", openTitle, {Item{*typedRow}}});
    // Comes after the check for an empty list on purpose: a delete that can be undone must not
    // keep the web search from being offered.
    if (const auto& undoable = saved.undoable()) {
        sections.insert(sections.begin(), Section{"undo", tr("Undo", "A section title: the delete that can be undone"),
                                                  {Item{Item::UndoRow{undoable->window}}}});
    }
    return sections;
}

// The order of the calls is the order on screen: back places, pins, windows, saved windows, then
// the remaining tabs. The caller adds the closed tabs after them.
void PanelModel::addRecent(std::vector<Section>& sections, const std::optional<Account>& active,
                           std::vector<Item> pinRows, const TabList& matched) {
    std::vector<Item> backRows = backItems(active);
    // Filled before backRows is moved into its section; the tab loop at the end uses the keys to
    // leave out tabs already listed as back places.
    std::unordered_set<std::string> backKeys;
    for (const Item& row : backRows) {
        if (auto tab = row.tab()) backKeys.insert(tab->recentKey());
    }
    addSection(sections, "back", tr("Back to", "A section title: the places Back returns to"), std::move(backRows));
    addSection(sections, "pinned", pinnedTitle(), std::move(pinRows));

    std::vector<Item> windows = allWindows(active);
    // A single open window gets no section.
    if (windows.size() >= 2) {
        // Taken before the list is cut, because the last row has to carry the full number and not
        // the six that remain.
        const std::size_t total = windows.size();
        if (!showsAllWindows() && total > kWindowRows) {
            windows.erase(windows.begin() + kWindowRows, windows.end());
            windows.push_back(Item{Item::ShowAllWindows{static_cast<std::int64_t>(total)}});
        }
        sections.push_back(Section{"windows", tr("Windows", "A section title: the open windows"), std::move(windows)});
    }

    const std::vector<SavedWindow> sets = savedSets(active);
    std::vector<Item> savedRows;
    for (std::size_t position = 0; position < sets.size() && position < kSavedRows; ++position) {
        for (Item& row : rows(sets[position])) savedRows.push_back(std::move(row));
    }
    // With seven saved windows, the first five are listed and this row carries 7; with exactly
    // five it isn't added.
    if (sets.size() > kSavedRows) savedRows.push_back(Item{Item::ShowAllSaved{static_cast<std::int64_t>(sets.size())}});
    addSection(sections, "saved", tr("Saved", "A section title: the saved windows"), std::move(savedRows));

    const Index& searchIndex = currentIndex();
    std::vector<Item> recentRows;
    recentRows.reserve(matched.size());
    for (const BrowserTab* tab : matched) {
        if (!backKeys.empty() && backKeys.contains(tab->recentKey())) continue;
        recentRows.push_back(searchIndex.row(*tab));
    }
    addSection(sections, "tabs", tr("Recent first", "A section title: tabs, most recently used first"),
               std::move(recentRows));
}

// The order of the appends is the ranking between the kinds of matches. Scores order the tabs
// among themselves but never lift one over another kind: a window matched by name stays above the
// best-scoring tab, and a closed tab stays below the weakest open one.
void PanelModel::addResults(std::vector<Section>& sections, const SearchQuery& query,
                            const std::optional<Account>& active, std::vector<Item> pinRows,
                            const TabList& matched, std::vector<Item> closedRows) {
    WindowMatches windows = windowMatches(query, active);
    SavedMatches savedFound = savedMatches(query, active);
    AppMatches appsFound = appMatches(query, active);
    LaunchMatches launch = launchItems(query, active);

    std::vector<Item> results = std::move(pinRows);
    append(results, appsFound.byApp);
    append(results, launch.whole);
    append(results, windows.named);
    append(results, savedFound.named);
    const Index& searchIndex = currentIndex();
    results.reserve(results.size() + matched.size());
    for (const BrowserTab* tab : matched) results.push_back(searchIndex.row(*tab));
    append(results, windows.byProfile);
    append(results, savedFound.byProfile);
    append(results, launch.partly);
    append(results, closedRows);
    append(results, appsFound.byTitle);
    append(results, savedFound.tabs);
    addSection(sections, "results", tr("Results", "A section title: everything the typed words match"),
               std::move(results));
}

// Groups the matched tabs by host and puts first the sites that are open in the most accounts,
// where telling the tabs apart matters most.
void PanelModel::addSites(std::vector<Section>& sections, const TabList& matched) {
    struct Site {
        std::string host;
        TabList tabs;
        std::size_t accounts = 0;
    };
    std::vector<Site> groups;
    for (auto& [host, tabs] : sites(matched)) {
        std::unordered_set<std::string> accounts;
        for (const BrowserTab* tab : tabs) accounts.insert(accountOf(*tab));
        // Being stable, the sort leaves tabs of the same account in the order of `matched`: most
        // recent first, or best score first with a query.
        std::stable_sort(tabs.begin(), tabs.end(), [](const BrowserTab* a, const BrowserTab* b) { return tabBefore(*a, *b); });
        groups.push_back(Site{host, std::move(tabs), accounts.size()});
    }
    const Index& searchIndex = currentIndex();
    // Two tabs in two accounts come before nine tabs in one account; the number of tabs counts
    // only between sites with equally many accounts, and the host name settles the rest.
    std::stable_sort(groups.begin(), groups.end(), [](const Site& a, const Site& b) {
        if (a.accounts != b.accounts) return a.accounts > b.accounts;
        if (a.tabs.size() != b.tabs.size()) return a.tabs.size() > b.tabs.size();
        return text::plainCompare(a.host, b.host) < 0;
    });
    for (Site& group : groups) {
        std::string title = group.host;
        if (group.accounts >= 2) {
            title = JoinedText::join({group.host, trPlural("{} account", "{} accounts", static_cast<long long>(group.accounts),
                                                           "A site's header: how many accounts have it open; plural")});
        }
        std::vector<Item> rows;
        rows.reserve(group.tabs.size());
        for (const BrowserTab* tab : group.tabs) rows.push_back(searchIndex.row(*tab));
        // The id uses the bare host, not the title, so it stays the same when the number of
        // accounts in the title changes.
        sections.push_back(Section{"site|" + group.host, std::move(title), std::move(rows)});
    }
}

// Windows come in the index's order and tabs in their window's order, so recency and score decide
// nothing here beyond which tabs matched. Pinned tabs are missing from `matched`, so a window
// whose tabs are all pinned gets no section.
void PanelModel::addWindows(std::vector<Section>& sections, const TabList& matched) {
    std::unordered_set<std::string> matchedIDs;
    // Tabs are compared by id because the loop below walks the windows' own tab lists, while
    // `matched` points at the tabs of the recent-first entries.
    for (const BrowserTab* tab : matched) matchedIDs.insert(tab->id());
    for (const BrowserWindow& window : currentIndex().windows) {
        std::vector<Item> rows;
        for (const BrowserTab& tab : window.tabs) {
            if (matchedIDs.contains(tab.id())) rows.push_back(Item{tab});
        }
        addSection(sections, "window|" + window.id(), header(window), std::move(rows));
    }
}

void PanelModel::addSaved(std::vector<Section>& sections, const SearchQuery& query, bool hasQuery,
                          const std::optional<Account>& active) {
    std::vector<SavedWindow> listed;
    if (hasQuery) {
        SavedMatches found = savedMatches(query, active);
        // A saved window can be found by its name, its profile and several of its tabs. The first
        // find sets its place and later ones are dropped, so one found by name and through two
        // tabs is listed once, among the named ones.
        std::unordered_set<std::string> seen;
        auto keep = [&](const SavedWindow& savedWindow) {
            if (seen.insert(savedWindow.id.text()).second) listed.push_back(savedWindow);
        };
        for (const SavedWindow& savedWindow : found.named) keep(savedWindow);
        for (const SavedWindow& savedWindow : found.byProfile) keep(savedWindow);
        for (const Item& row : found.tabs) {
            if (auto* tab = row.as<Item::SavedTabRow>()) keep(tab->window);
        }
    } else {
        // Unlike the Saved section of the All mode, the list isn't cut after five here.
        listed = savedSets(active);
    }
    std::vector<Item> savedRows;
    for (const SavedWindow& savedWindow : listed) {
        for (Item& row : rows(savedWindow)) savedRows.push_back(std::move(row));
    }
    addSection(sections, "saved", tr("Saved windows", "A section title: every saved window"), std::move(savedRows));
}

}  // namespace norvale
