#pragma once

// The search panel's model: the typed query, the mode, the chosen account chip, the selection, the open
// menus and pickers, and the rows built from every store for them. One model lives for the life of the
// process. Two jobs sit beside it: its `WindowRanking`, the order of open windows the window switcher and
// the window chain list too, and its `RowRunner`, which does what running a row does outside the panel.
// It is confined to the main thread and observable: the panel's views read its fields and rows through
// `track` and are drawn again when they change.
//
// Rows are built lazily and kept until something they were built from changes (the build runs under
// observation, so the first change of any field it read drops it); the search index that the build
// reads (the folded text of every tab and app window, the recent-first windows, the account lists) is
// kept apart and rebuilt only when the tab store's or the app-window store's version moves, so typing
// reuses it.
//
// The class is spread over several files: state and selection here and in PanelModel.cpp, the caches in
// PanelModel+Index.cpp, the active account in PanelModel+Account.cpp, the row types in
// PanelModel+Item.cpp; a row's action lines in PanelModel+Actions.cpp, what they change in the panel in
// PanelModel+Commands.cpp, running a chosen row in PanelModel+Confirm.cpp, the keys in PanelModel+Keys.cpp
// over PanelKeys.

#include "Browsers/Favicons.h"
#include "Foundation/Overloaded.h"
#include "Model/Account.h"
#include "Model/AccountCycle.h"
#include "Model/AppWindow.h"
#include "Model/AppWindowStore.h"
#include "Model/BackHistory.h"
#include "Model/ClosedTab.h"
#include "Model/ClosedTabStore.h"
#include "Model/FuzzyMatch.h"
#include "Model/InstalledApp.h"
#include "Model/InstalledApps.h"
#include "Model/Pin.h"
#include "Model/PinStore.h"
#include "Model/PinnedWindow.h"
#include "Model/Place.h"
#include "Model/ProfileAccess.h"
#include "Model/RunningApp.h"
#include "Model/SavedWindow.h"
#include "Model/SavedWindowStore.h"
#include "Model/SearchIndex.h"
#include "Tab/BrowserKind.h"
#include "Tab/BrowserTab.h"
#include "Tab/BrowserWindow.h"
#include "Tab/Profile.h"
#include "Model/TabStore.h"
#include "Model/TypedQuery.h"
#include "Panel/ListFades.h"
#include "Panel/Measure.h"
#include "Platform/Events.h"
#include "Platform/Image.h"
#include "Runtime/Observed.h"
#include "Runtime/Task.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <concepts>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace norvale {

struct PanelModelProbe;
class Application;
class Pasteboard;
class RowRunner;
class WindowRanking;
class Workspace;

class PanelModel : public std::enable_shared_from_this<PanelModel> {
public:
    // The panel's modes, in the order Command-G steps through them.
    enum class Mode { all, bySite, byWindow, byApp, saved };
    static constexpr std::array<Mode, 5> kModes = {Mode::all, Mode::bySite, Mode::byWindow, Mode::byApp, Mode::saved};

    // The list view's geometry, which hit-testing must match: a row is 44 points high, the first
    // section's header takes 26 points above it and every later header 34 with the gap above it.
    static constexpr double kRowHeight = 44;
    static constexpr double kFirstHeaderHeight = 26;
    static constexpr double kHeaderHeight = 34;

    // The typed-address or web-search row.
    struct Typed {
        TypedQuery::Intent intent;
        Account account;  // where the page opens
        std::string url;  // the address to open

        // "Search for … in …" or "Open … in …", with the account's profile name (else its browser's).
        std::string title() const;
        // The host of `url` without a leading "www.", else the whole address.
        std::string host() const;

        bool operator==(const Typed&) const = default;
    };

    // A browser and profile a page can be opened in.
    struct Destination {
        std::optional<BrowserKind> browser;
        std::optional<Profile> profile;

        // "<bundle id or nothing>|<profile directory or nothing>".
        std::string id() const;
        // The profile's name as a label shows it, else the browser's name.
        std::string name() const;

        bool operator==(const Destination&) const = default;
    };

    // One row of the panel, of the window switcher and of the window chain. Rows are told apart by `id`
    // alone, across rebuilds.
    class Item {
    public:
        // In this order; a row's case number is its place here.
        enum class Kind {
            place, pin, tab, account, closed, typed, window, saved, savedTab, undo, showAllSaved,
            appWindow, app, showAllWindows, launch
        };

        // A pin, with its open tab when it is a tab pin whose tab is open.
        struct PinRow {
            Pin pin;
            std::optional<BrowserTab> tab;
        };
        // One tab of a saved window, by its position in the saved window's tabs.
        struct SavedTabRow {
            SavedWindow window;
            std::int64_t index = 0;
        };
        // Puts back the last deleted or overwritten saved window.
        struct UndoRow {
            SavedWindow window;
        };
        // Lead to every saved window and every open window; the count is how many there are.
        struct ShowAllSaved {
            std::int64_t count = 0;
        };
        struct ShowAllWindows {
            std::int64_t count = 0;
        };

        // The payload of each case, in the order of `Kind`.
        using Payload = std::variant<Place, PinRow, BrowserTab, Account, ClosedTab, Typed, BrowserWindow, SavedWindow,
                                     SavedTabRow, UndoRow, ShowAllSaved, AppWindow, RunningApp, ShowAllWindows,
                                     InstalledApp>;

        // A row is made from its payload as it stands: `Item{tab}`, `Item{Item::UndoRow{saved}}`. Rows
        // never change once made, so copies share one payload: a build hands the same rows to its
        // sections, its flat list and every reader without copying a tab.
        template <typename T>
            requires std::constructible_from<Payload, T&&>
        Item(T&& payload) : stored(std::make_shared<const Stored>(Payload(std::forward<T>(payload)))) {}

        // One row per tab, made together: one allocation and one count of users for all of them, so a
        // keystroke that copies thousands of them touches one counter, not one per row scattered over the
        // memory (bench/PanelKeystroke.cpp: 100,000 tabs).
        static std::vector<Item> together(std::span<const BrowserTab> tabs);

        Kind kind() const { return static_cast<Kind>(stored->value.index()); }
        const Payload& payload() const { return stored->value; }
        // The payload when the row is of that case, for a reader of that one case; telling cases apart
        // goes through `visit`.
        template <typename T>
        const T* as() const {
            return std::get_if<T>(&stored->value);
        }
        // Dispatch over the row's case: a branch per case, or per `OneOf` group of cases, so that a case
        // no branch names fails to compile.
        template <typename... Cases>
        decltype(auto) visit(Cases&&... cases) const {
            return std::visit(Overloaded{std::forward<Cases>(cases)...}, stored->value);
        }

        // The row's identity: "place|" + the place's key, "pin|" + the pin's id, a tab's own id, and so on.
        const std::string& id() const { return stored->identity; }
        // The tab of a tab row, of a place row, or the open tab of a pin row.
        std::optional<BrowserTab> tab() const;
        // The address the row stands for, when it stands for one.
        std::optional<std::string> url() const;

    private:
        static std::string identityOf(const Payload& payload);

        struct Stored;
        explicit Item(std::shared_ptr<const Stored> shared) : stored(std::move(shared)) {}

        struct Stored {
            explicit Stored(Payload payload) : value(std::move(payload)), identity(identityOf(value)) {}
            Payload value;
            std::string identity;
        };
        std::shared_ptr<const Stored> stored;
    };

    struct Section {
        std::string id;
        std::string title;
        std::vector<Item> items;
    };

    // The characters to light up in a row's title and in its secondary text, counted from 0 in characters.
    struct RowHits {
        HitPositions title;
        HitPositions host;

        bool operator==(const RowHits&) const = default;
    };

    // One line of a row's actions menu and of its context menu. The run holds the model and copies of
    // what it acts on, taken when the lines were built; a disabled line is shown and never run.
    struct Action {
        std::string id;     // stable: "pin", "close", "openIn"; a submenu line's id names its destination
        std::string title;
        // The key caps shown beside the line, modifiers first: "⌘", "⇧", "⌥", then the key ("P", "↑",
        // "↩"). The context menu turns them into the line's key equivalent.
        std::vector<std::string> keys;
        bool enabled = true;
        std::int64_t group = 0;  // lines of one group stand together, a separator before the next group
        std::optional<Image> icon;                    // a destination's browser
        std::optional<std::vector<Action>> children;  // a submenu
        std::function<void()> run;
    };

    // What the model reads and drives.
    struct Stores {
        TabStore& store;
        PinStore& pins;
        ClosedTabStore& closed;
        SavedWindowStore& saved;
        AppWindowStore& apps;
        BackHistory& history;
        InstalledApps& installed;
        ProfileAccess& profileAccess;
        Favicons& favicons;
        Measure& measure;
        // What running a row drives outside the stores.
        Workspace& workspace;
        Application& application;
        Pasteboard& pasteboard;
    };

    // The one model of the process is made here, on the main thread. Its teardown always runs on the
    // main loop's thread: the last handle let go elsewhere hands it over.
    static std::shared_ptr<PanelModel> make(Stores stores);

    PanelModel(const PanelModel&) = delete;
    PanelModel& operator=(const PanelModel&) = delete;
    ~PanelModel();

    // Observed state. Each setter stores quietly when the value is unchanged; the follow-ups that go with
    // a field run on every write unless noted.

    const std::string& query() const { return queryField.get(); }
    // Only a different text: notes the keystroke, drops the rows, selects the first row, closes the
    // actions menu.
    void setQuery(std::string text);
    Mode mode() const { return modeField.get(); }
    // Drops the rows and selects the first, also for the same mode again.
    void setMode(Mode newMode);
    // An index into the rows; -1 selects nothing. A value outside the rows selects nothing.
    std::int64_t selection() const { return selectionField.get(); }
    // Closes the actions menu.
    void setSelection(std::int64_t index);
    // The chosen account chip; none means every account.
    const std::optional<Account>& account() const { return accountField.get(); }
    // Drops the rows and selects the first.
    void setAccount(std::optional<Account> chosen);
    bool actionsOpen() const { return actionsOpenField.get(); }
    // Highlights the menu's first line; tells `onActionsChanged` when the value changed.
    void setActionsOpen(bool open);
    std::int64_t actionSelection() const { return actionSelectionField.get(); }
    void setActionSelection(std::int64_t index) { actionSelectionField.set(index); }
    // The id of the row whose context menu is open.
    const std::optional<std::string>& menuItem() const { return menuItemField.get(); }
    void setMenuItem(std::optional<std::string> id) { menuItemField.set(std::move(id)); }
    // Saved windows whose tabs are shown as rows.
    const std::set<Uuid>& expanded() const { return expandedField.get(); }
    bool showsAllWindows() const { return showsAllWindowsField.get(); }
    void setShowsAllWindows(bool shows) { showsAllWindowsField.set(shows); }
    // The recent-first cycling list is shown. On a change: drops the rows, and selects nothing when it
    // turns on, the first row when it turns off.
    bool cycling() const { return cyclingField.get(); }
    void setCycling(bool on);
    // What was saved during this showing of the panel: saved windows' keys and new saved windows' ids.
    const std::set<std::string>& justSaved() const { return justSavedField.get(); }
    // The saved window whose name is being edited.
    const std::optional<SavedWindow>& renaming() const { return renamingField.get(); }
    bool isRenaming() const { return renaming().has_value(); }
    const std::string& renameText() const { return renameTextField.get(); }
    void setRenameText(std::string text) { renameTextField.set(std::move(text)); }
    // The "Open in" picker is open while present.
    const std::optional<std::vector<Destination>>& destinations() const { return destinationsField.get(); }
    std::int64_t destinationSelection() const { return destinationSelectionField.get(); }
    void setDestinationSelection(std::int64_t index) { destinationSelectionField.set(index); }
    // The search field takes the focus again each time this changes.
    std::int64_t focusToken() const { return focusTokenField.get(); }
    // Grows every time the rows are dropped; readers of the rows read it first, so dropping them redraws
    // every view that shows rows.
    std::int64_t version() const { return versionField.get(); }
    // The account whose rows are shown, as last computed; none means every account.
    const std::optional<Account>& activeAccount() const { return activeAccountField.get(); }

    // Not observed: where the list view keeps which of its edges fade.
    ListFades listFades;

    // Set by the panel controller: hides the panel after a row ran.
    std::function<void()> onDone = [] {};
    // A refused action: the system's alert sound.
    std::function<void()> beep;
    // Set by the panel controller: shows or hides the actions menu.
    std::function<void(bool open)> onActionsChanged = [](bool) {};
    // Brings the app with the bundle identifier forward, or launches it.
    std::function<void(const std::string& bundleID)> openApp;

    TabStore& store;
    PinStore& pins;
    ClosedTabStore& closed;
    SavedWindowStore& saved;
    AppWindowStore& apps;

    // Clears the panel for a fresh showing.
    void reset();
    // Moves the selection by `delta` rows, wrapping at both ends; from no selection a forward step
    // selects the first row and any other the last.
    void step(std::int64_t delta);
    // The row at `selection`, none when it is outside the rows.
    std::optional<Item> selected();
    // The sections shown now, in display order.
    const std::vector<Section>& sections() {
        version();
        return current().sections;
    }
    // Runs the given row, or the selected one: most rows hide the panel and then start their action.
    void confirm(std::optional<Item> row = std::nullopt);
    // The row under a point of the list's content, `listY` points down from its top; none on a header
    // or past the last row.
    std::optional<Item> item(double listY);
    // A row's title, as the panel rows, the switcher's cards and the pin lists show it.
    std::string title(const Item& row);
    // Opens a pin: a tab pin's tab, a pinned window that is open, or the pinned window's app, whose
    // window is raised when it turns up.
    void open(const Pin& pin);
    // What running a row does outside the panel.
    RowRunner& runner() { return *rowRunner; }
    // Drops the rows so that they are built again on the next read.
    void invalidate();
    // Puts the last deleted or overwritten saved window back and selects its row.
    void undoDelete();

    // The row's secondary text: a host without "www.", a window's tab count, an account label...
    std::string host(const Item& row);
    // The row of an open browser or app window, by row id.
    std::optional<Item> windowItem(std::string_view id);
    // Whether the account has a tab open.
    bool hasWindow(const Account& account);
    // Whether more than one of the account chips belongs to the browser.
    bool hasSeveralProfiles(const BrowserKind& browser);
    // The account chips, in order, and whether some running browser's profiles are only partly known,
    // as the account strip shows them.
    const std::vector<Account>& chips() { return currentIndex().chips; }
    bool partlyKnown() { return currentIndex().partlyKnown; }
    // A chip's text: the account's name as a label shows it when its browser has several chips, else the
    // browser's name.
    std::string chipName(const Account& account);
    // The row of a tab: for a tab of the search index's own list, the row made with the index, shared
    // and not copied; for any other tab a new row.
    Item tabItem(const BrowserTab& tab);

    // The window ranking, which the window switcher and the chain read too.
    WindowRanking& ranking() { return *windowRanking; }
    // The panel's window rows for an account chip, or all of them ranked.
    std::vector<Item> allWindows(const std::optional<Account>& account);
    // "Incognito" for a private window; the profile's name when the browser has several profiles and
    // one is given; else the browser's name.
    std::string label(const BrowserKind& browser, const std::optional<Profile>& profile, bool isPrivate);

    // The account a query and a chosen chip make active: the first account the query's first "@" word
    // names, among the chips and then the account cycle; else the chosen chip.
    std::optional<Account> activeAccount(std::string_view query, const std::optional<Account>& chosen);

    // Decisions.

    // The selection after a step of `delta` over `count` rows; unchanged with no rows.
    static std::int64_t stepped(std::int64_t selection, std::int64_t delta, std::size_t count);
    // The position among every section's rows of the row under `listY`, none on a header or past the end.
    static std::optional<std::size_t> rowAt(const std::vector<Section>& sections, double listY);
    // Whether a scope word (folded, without its "@") names the account: the start of its Google address,
    // of its lower-cased name with or without spaces, or of a later word of that name.
    static bool names(std::string_view scope, const Account& account);

private:
    friend struct PanelModelProbe;

    // One window of another app with its folded texts, for searching and highlighting.
    struct AppEntry {
        AppWindow window;
        std::string title;  // folded title, or app name when the title is empty
        std::optional<CharacterMap> titleMap;
        std::uint64_t titleMask = 0;
        std::string app;  // folded app name
        std::optional<CharacterMap> appMap;
        std::uint64_t appMask = 0;
    };

    // The search index: everything the build reads of the tabs and app windows, prepared once per change
    // of the tab store's or the app-window store's version.
    struct Index {
        std::int64_t version = 0;      // the tab store's tab version it was built at
        std::int64_t appsVersion = 0;  // the app-window store's version it was built at
        SearchIndex search;            // one entry per tab, in the store's order
        std::unordered_map<std::string, std::size_t> entryByTab;
        std::vector<Searchable> recentFirst;
        std::vector<BrowserWindow> windows;  // the window used last first
        std::vector<Item> windowRows;        // one row per window, in that order, made with the index
        std::unordered_map<std::string, std::size_t> windowByID;  // each window row by its id
        std::vector<AppEntry> appWindows;    // most recently in front first; empty while switched off
        std::unordered_map<std::string, std::size_t> appByID;
        std::vector<RunningApp> emptyApps;
        std::vector<Account> cycle;
        // The cycle over the recent-first tabs, made when "Open in Next Account" first asks.
        mutable std::shared_ptr<const AccountCycle> accounts;
        // The open tab of each pin asked about, found among the index's tabs once.
        mutable std::unordered_map<Pin, std::optional<BrowserTab>> pinnedTabs;
        std::uint64_t serial = 0;  // one number per index made
        std::vector<Account> chips;
        std::vector<Account> known;
        bool partlyKnown = false;  // some running browser's profiles can't be read

        // One row per entry, made with the index, so that a keystroke that lists thousands of tabs
        // copies none of them; and the entry of each of those rows, by the row's tab.
        std::vector<Item> tabRows;
        std::unordered_map<const BrowserTab*, std::size_t> entryByRow;

        const std::vector<Searchable>& entries() const { return search.entries(); }
        // The shared row of a tab of the index's own list; a new row for any other tab.
        Item row(const BrowserTab& tab) const;
        // The folded text of a tab the index holds as it stands; none for a tab it doesn't hold.
        const Searchable* entry(const BrowserTab& tab) const;
        // The open tab a pin of a page stands for among the index's tabs, if any.
        const std::optional<BrowserTab>& pinnedTab(const Pin& pin) const;
    };

    // The built rows: the sections, their rows in one list (what `selection` indexes), the query they
    // were built for, and the lit characters of the rows asked for so far, by row id. Only the rows on
    // screen are drawn, so a row's lit characters are worked out when it is first asked for.
    struct Built {
        std::vector<Section> sections;
        std::vector<Item> items;
        SearchQuery query;
        std::unordered_map<std::string, std::optional<RowHits>> hits;
    };

    explicit PanelModel(Stores stores);

    // The rows: the kept ones, else a fresh build under observation.
    const Built& current();
    Built build(const std::string& query, Mode mode, const std::optional<Account>& account);
    // The search index: the kept one while both versions match, else a new one.
    const Index& currentIndex();
    std::shared_ptr<const Index> makeIndex();
    // The lit characters of one row, none when nothing matches.
    std::optional<RowHits> hitsOf(const Item& row, const SearchQuery& query, const Index& index);
    void refreshActiveAccount();
    // The change handler of the build's observation.
    void builtChanged();

    std::unique_ptr<RowRunner> rowRunner;
    std::unique_ptr<WindowRanking> windowRanking;

    BackHistory& history;
    InstalledApps& installed;
    ProfileAccess& profileAccess;
    Favicons& favicons;
    Measure& measure;

    Observed<std::string> queryField;
    Observed<Mode> modeField{Mode::all};
    Observed<std::int64_t> selectionField{0};
    Observed<std::optional<Account>> accountField;
    Observed<bool> actionsOpenField{false};
    Observed<std::int64_t> actionSelectionField{0};
    Observed<std::optional<std::string>> menuItemField;
    Observed<std::set<Uuid>> expandedField;
    Observed<bool> showsAllWindowsField{false};
    Observed<bool> cyclingField{false};
    Observed<std::set<std::string>> justSavedField;
    Observed<std::optional<SavedWindow>> renamingField;
    Observed<std::string> renameTextField;
    Observed<std::optional<std::vector<Destination>>> destinationsField;
    Observed<std::int64_t> destinationSelectionField{0};
    Observed<std::int64_t> focusTokenField{0};
    std::optional<Built> built;
    Tracking builtTracking;
    std::shared_ptr<const Index> index;
    Observed<std::int64_t> versionField{0};
    Observed<std::optional<Account>> activeAccountField;

    // The section builder: the panel's sections for a query, a mode and an account chip, in display order.
    std::vector<Section> buildSections(const std::string& query, Mode mode, const std::optional<Account>& account);

    // Sections and rows
public:
    // The characters lit in the row's title and secondary text in the current build, none without any.
    std::optional<RowHits> hits(const Item& row);
    // The open browser window the tab is in.
    std::optional<BrowserWindow> window(const BrowserTab& tab);
    // A saved tab's secondary text: its host, followed outside the Saved mode by the saved window's name.
    std::string savedTabHost(const SavedWindow& savedWindow, std::int64_t index);
    // Shows or hides the tab rows of a saved window.
    void expand(const SavedWindow& savedWindow, bool on);
    // Whether the account chips show: not while cycling; with more than one chip, or with a browser
    // whose profiles are only partly known.
    bool showsChips();
    // The bottom bar's count: the tabs and, from two on, the windows; the saved windows in the Saved mode.
    std::string countLabel();
    // The detail lines of a saved window's row and of an open window's row.
    std::string detail(const SavedWindow& savedWindow);
    std::string detail(const BrowserWindow& window);
    // A By Window section's header: the window's name, its browser or profile, its tab count.
    std::string header(const BrowserWindow& window);
    // Whether the open window a saved window is linked to still has tabs.
    bool isOpen(const SavedWindow& savedWindow);

    // Tabs of the search index, which the build holds while it runs, taken without copying them.
    using TabList = std::vector<const BrowserTab*>;

    // Decisions.

    // The made-up tab a pin whose page is not open is scored by; never shown.
    static BrowserTab standIn(const Pin& pin, const BrowserRegistry& registry);
    // The tabs grouped by host (without "www.", the whole address without a host), each group in the
    // tabs' order, the groups in the order their first tab came.
    static std::vector<std::pair<std::string, TabList>> sites(const TabList& tabs);
    // The browser a pin of an unknown browser, and the typed row with no browser running, stand for:
    // the catalogue's first row.
    static BrowserKind fallbackBrowser();

private:
    struct WindowMatches {
        std::vector<Item> named;      // by the window's own name, best first
        std::vector<Item> byProfile;  // by its browser or profile, in window order
    };
    struct SavedMatches {
        std::vector<SavedWindow> named;      // by name, best first
        std::vector<SavedWindow> byProfile;  // by profile or browser, in stored order
        std::vector<Item> tabs;              // their tabs, best first
    };
    struct AppMatches {
        std::vector<Item> byApp;    // windows and windowless apps by the app's name
        std::vector<Item> byTitle;  // windows by their title
    };
    struct LaunchMatches {
        std::vector<Item> whole;   // installed apps whose name is the typed words
        std::vector<Item> partly;  // the others
    };

    // Section building, by mode.
    TabList matchedTabs(const SearchQuery& query, const std::optional<Account>& account,
                        const std::vector<BrowserTab>& pinnedTabs);
    void addRecent(std::vector<Section>& sections, const std::optional<Account>& active, std::vector<Item> pinRows,
                   const TabList& matched);
    void addResults(std::vector<Section>& sections, const SearchQuery& query, const std::optional<Account>& active,
                    std::vector<Item> pinRows, const TabList& matched, std::vector<Item> closedRows);
    void addSites(std::vector<Section>& sections, const TabList& matched);
    void addWindows(std::vector<Section>& sections, const TabList& matched);
    void addSaved(std::vector<Section>& sections, const SearchQuery& query, bool hasQuery,
                  const std::optional<Account>& active);
    // The one section of the recent-first cycling list; none when it would be empty.
    std::vector<Section> cycleSections();

    // Row builders.
    std::vector<Item> pinnedItems(const SearchQuery& query, const std::optional<Account>& account);
    std::vector<SavedWindow> savedSets(const std::optional<Account>& account);
    std::vector<Item> rows(const SavedWindow& savedWindow);
    std::vector<Section> appSections(const TabList& tabs, const std::optional<Account>& account);
    std::vector<Item> backItems(const std::optional<Account>& account);

    // Matches of a query.
    std::vector<Account> namedAccounts(const SearchQuery& query);
    std::optional<Typed> typedItem(std::string_view typed, const SearchQuery& query,
                                   const std::optional<Account>& active);
    std::vector<Item> closedItems(const SearchQuery& query, const std::optional<Account>& account);
    WindowMatches windowMatches(const SearchQuery& query, const std::optional<Account>& account);
    SavedMatches savedMatches(const SearchQuery& query, const std::optional<Account>& account);
    AppMatches appMatches(const SearchQuery& query, const std::optional<Account>& account);
    LaunchMatches launchItems(const SearchQuery& query, const std::optional<Account>& account);

    // Accounts with no chip chosen.
    std::optional<Account> frontAccount();
    Account firstAccount();
    static std::optional<Profile> firstProfile(BrowserSource& source);

    // Row actions, running rows and the panel's keys
public:
    // The lines of the row's actions menu, in display order, built afresh from the stores on each call.
    std::vector<Action> actions(const Item& row);
    // A key-down event aimed at the panel: true when the panel took it (or swallows it), false when it
    // goes on to the focused field unchanged.
    bool handle(const Event& event);

    // The save lines of an open browser window (none: the tab's window isn't open), on a tab's row or on
    // the window's own.
    std::vector<Action> saveActions(const std::optional<BrowserWindow>& window, bool onTab);
    // The pin line of a browser or app window row.
    Action windowPinAction(const Item& row);
    // Pins or unpins the row's tab or window; beeps when every slot is taken.
    void togglePin(const Item& row);
    // Moves the selected pin row's pin one place up (-1) or down (+1).
    void movePin(std::int64_t step);
    // Moves the pin one place; the selection follows it when its row was selected.
    void movePin(const Pin& pin, std::int64_t step);
    // Hides the panel and reopens the selected closed tab, else the one closed last.
    void reopenClosed();
    // Starts, ends and drops the editing of a saved window's name.
    void beginRename(const SavedWindow& savedWindow);
    void commitRename();
    void cancelRename();
    // Marks an open window and the saved window it went into as saved during this showing of the panel.
    void markSaved(const BrowserWindow& window, const Uuid& savedID);

    // The bottom bar's hint for Return.
    std::string primaryLabel();
    // The hint for Return over a row (none: no row selected), or while the "Open in" picker shows;
    // `open` tells of an account row whether it has a window, of a saved row whether its window is open.
    static std::string primaryLabel(const std::optional<Item>& row, bool choosing, bool open);
    // Whether the pin's tab or window can be switched to now: a tab pin always, a window pin while its
    // window is open.
    bool isAwake(const Pin& pin);

    // Accounts, next account and destinations
public:
    // Where "Open in Next Account" takes a row's page: a tab of another account already on that site, or
    // an address to open in an account's browser and profile (a Google account change rides in the
    // address itself, never in the account).
    struct NextTarget {
        struct Open {
            std::string address;
            Account account;

            bool operator==(const Open&) const = default;
        };
        std::variant<BrowserTab, Open> where;

        bool operator==(const NextTarget&) const = default;
    };
    // The Google account slots seen for a browser and profile, ascending.
    using KnownSlots = std::function<std::vector<std::int64_t>(const BrowserKind&, const std::optional<Profile>&)>;
    // The lines of a row's actions menu.
    using ActionLines = std::function<std::vector<Action>(const Item&)>;

    // Chooses an account chip (none: "All"), dropping the query's "@" words.
    void choose(std::optional<Account> chosen);
    // Steps the chosen chip through "All" and the chips, wrapping at both ends; drops the "@" words.
    void cycleAccount(std::int64_t step);
    // The other profiles of its own browser a saved window can be reopened in; only the Chromium family
    // has them.
    std::vector<Destination> otherProfiles(const SavedWindow& savedWindow);

    // The text of the "next" menu line and of the bar's hint; none when there is no next account.
    std::optional<std::string> nextAccountLabel(const Item& row);
    // Takes the selected row's page, or the given row's, to the next account; nothing without a target.
    void nextAccount();
    void nextAccount(const Item& row);

    // The browsers and profiles the row's page can be opened in, in the running browsers' order.
    std::vector<Destination> destinations(const Item& row);
    // Opens the "Open in" picker for the row (a menu line passes the row it was made for), else for the
    // selected row.
    void chooseDestination(std::optional<Item> row = std::nullopt);
    // Opens the row's page in the destination; a saved window reopens in the destination's profile.
    void open(const Item& row, const Destination& destination);
    // Opens or closes the actions menu of the selected row; nothing while the picker is open.
    void toggleActions();
    // The row the open actions menu or picker was opened for, while the rows still hold it; when a
    // rebuild dropped it, the menu and the picker close and there is none.
    std::optional<Item> menuTarget();
    // Every key while the picker is open; always consumed.
    bool handlePicker(const Event& key, std::uint64_t modifiers);
    // A key while the actions menu is open, over the lines of the row it was opened for; whether it was
    // consumed.
    bool handleMenu(const Event& key, std::uint64_t modifiers, const ActionLines& linesOf);
    // Moves the row selection, stopping at both ends.
    void move(std::int64_t step);
    // Closes every duplicate tab through the tab store; the panel stays open.
    void closeDuplicates();

    // Decisions.

    // The typed words without the "@" words, one space apart, each as typed.
    static std::string withoutScopeWords(std::string_view typed);
    // The listed profile with a folder after the current one, wrapping; the first when the current one
    // is not among them; none with fewer than two.
    static std::optional<Profile> profileAfter(const std::vector<Profile>& listed, const std::optional<Profile>& current);
    // The next account of a row that is not the typed row: another account's tab on the same host, most
    // recently used first, else the next Google slot of the tab's profile, else the next plain account.
    static std::optional<NextTarget> nextTarget(const Item& row, const AccountCycle& accounts, const KnownSlots& slots);
    // A search template from a profile's preferences serves only as an http or https address.
    static bool isWebTemplate(std::string_view searchTemplate);
    // A selection moved by `step` and held within `count` entries; 0 with none.
    static std::int64_t clamped(std::int64_t selection, std::int64_t step, std::size_t count);

private:
    std::optional<NextTarget> nextTarget(const Item& row);
    std::optional<Account> nextProfile(const Account& account);
    // The web-search address for the words in the browser and profile: through the profile's own
    // template in the Chromium family, else the built-in search.
    std::string searchAddress(std::string_view words, const BrowserKind& browser, const std::optional<Profile>& profile);
    // The chip's query: the typed words without the "@" words.
    void dropScopeWords();
    void closePicker();
    // Whose address a row opens: the user's typing, or a record's or another browser's tab's, which
    // opens only as a web page or a file.
    enum class AddressFrom { typing, outside };
    Task<void> openPage(std::string address, AddressFrom from, BrowserKind browser, std::optional<Profile> profile,
                        std::shared_ptr<PanelModel> holder);
    Task<void> goTo(NextTarget target, AddressFrom from, std::shared_ptr<PanelModel> holder);

    // The id of the row the actions menu or the picker was opened for.
    std::optional<std::string> menuRowID;

    // The next-account target of the row it was last worked out for, over the index of that serial.
    struct NextCache {
        std::string rowID;
        std::optional<std::string> address;
        std::uint64_t indexSerial = 0;
        std::pair<std::optional<std::string>, std::optional<std::string>> pinProfile;
        std::optional<NextTarget> target;

        bool sameRow(const NextCache& other) const {
            return rowID == other.rowID && address == other.address && indexSerial == other.indexSerial &&
                   pinProfile == other.pinProfile;
        }
    };
    std::optional<NextCache> nextCache;
    std::uint64_t indexesMade = 0;
};

// The rows of an open browser or app window, which the window switcher and the chain list, and every other
// row, for visits that tell only those apart. A new kind of row is in neither until it is named here.
template <typename T>
concept WindowRow = OneOf<T, BrowserWindow, AppWindow>;
template <typename T>
concept WindowlessRow = OneOf<T, Place, PanelModel::Item::PinRow, BrowserTab, Account, ClosedTab, PanelModel::Typed,
                              SavedWindow, PanelModel::Item::SavedTabRow, PanelModel::Item::UndoRow,
                              PanelModel::Item::ShowAllSaved, RunningApp, PanelModel::Item::ShowAllWindows,
                              InstalledApp>;

}  // namespace norvale
