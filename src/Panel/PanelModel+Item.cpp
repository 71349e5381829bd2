/*
 * Answers what the panel asks of a row: its identity, the open tab behind it, its address and its
 * title. A row holds one payload out of a fixed set of kinds, and the visits here name those kinds
 * with no catch-all branch, so a kind added later has to be given an answer in each of them.
 * Identity, tab and address come from the payload alone. The title is the model's to give, because
 * pins, accounts and the undo row read differently as the pins, the open windows and the saved
 * windows change.
 */
#include "Panel/PanelModel.h"

#include "Foundation/OutsideText.h"
#include "Foundation/Overloaded.h"
#include "Runtime/Localized.h"

#include <fmt/format.h>

namespace norvale {

namespace {

// The position is part of the identity, so two tabs with the same address in one saved window stay
// apart: the third tab ends in "|2".
std::string savedTabIdentity(const PanelModel::Item::SavedTabRow& row) {
    return fmt::format("savedtab|{}|{}", row.window.id.text(), row.index);
}

// Null when the index lies outside the window's tabs, which callers must check. The pointer
// reaches into the row's window, so it must not be kept longer than the row.
const SavedTab* savedTabAt(const PanelModel::Item::SavedTabRow& row) {
    if (row.index < 0 || static_cast<std::size_t>(row.index) >= row.window.tabs.size()) return nullptr;
    return &row.window.tabs[static_cast<std::size_t>(row.index)];
}

}  // namespace

// Makes the rows of many tabs in one shared block instead of one allocation each. A row shares
// ownership of the whole block, so keeping a single row keeps them all alive. Row n belongs to tab
// n, which the index relies on when it finds a row by its tab's position.
std::vector<PanelModel::Item> PanelModel::Item::together(std::span<const BrowserTab> tabs) {
    auto block = std::make_shared<std::vector<Stored>>();
    block->reserve(tabs.size());
    for (const BrowserTab& tab : tabs) block->emplace_back(Payload(tab));
    std::vector<Item> rows;
    rows.reserve(tabs.size());
    // The addresses are taken only once the block is full, as growing a vector can move what it
    // holds. Nothing may be added to the block after this.
    for (const Stored& row : *block) rows.push_back(Item(std::shared_ptr<const Stored>(block, &row)));
    return rows;
}

// The prefix keeps kinds apart, so a running app and an installed one with the same bundle ID
// differ. Tabs and app windows go by their own id without a prefix: hitsOf looks rows up in the
// index by that very id, and a prefix here would make the lookup miss.
std::string PanelModel::Item::identityOf(const Payload& payload) {
    return std::visit(
        Overloaded{
            [](const Place& place) { return "place|" + place.key(); },
            [](const PinRow& row) { return "pin|" + row.pin.id.text(); },
            [](const BrowserTab& tab) { return tab.id(); },
            [](const Account& account) { return "account|" + account.id(); },
            [](const ClosedTab& entry) { return "closed|" + entry.id.text(); },
            [](const Typed& typed) { return fmt::format("typed|{}|{}", typed.account.id(), typed.url); },
            [](const BrowserWindow& window) {
                // The browser is included so that the same window number in two browsers gives two
                // identities.
                return fmt::format("window|{}|{}", window.browser.bundleID, window.windowID);
            },
            [](const SavedWindow& window) { return "saved|" + window.id.text(); },
            [](const SavedTabRow& row) { return savedTabIdentity(row); },
            [](const UndoRow& row) { return "undo|" + row.window.id.text(); },
            [](const ShowAllSaved&) { return std::string("showAllSaved"); },
            [](const AppWindow& window) { return window.id(); },
            [](const RunningApp& app) {
                // An app without a bundle ID is told apart by its process: pid 412 gives
                // "runningapp|412".
                return "runningapp|" + (app.bundleID ? *app.bundleID : std::to_string(app.pid));
            },
            [](const ShowAllWindows&) { return std::string("showAllWindows"); },
            [](const InstalledApp& app) { return "launch|" + app.id(); },
        },
        payload);
}

// Only a tab that is open counts. A closed or saved tab has an address but gives none here, so the
// close-tab key does nothing on it.
std::optional<BrowserTab> PanelModel::Item::tab() const {
    return visit([](const Place& place) { return place.tab; },  //
                 [](const PinRow& row) { return row.tab; },     //
                 [](const BrowserTab& tab) { return std::optional(tab); },
                 [](const OneOf<Account, ClosedTab, Typed, BrowserWindow, SavedWindow, SavedTabRow, UndoRow, ShowAllSaved,
                                AppWindow, RunningApp, ShowAllWindows, InstalledApp> auto&) {
                     return std::optional<BrowserTab>();
                 });
}

// None, rather than an empty string, where a row has no single address: the copy key relies on
// this to go on to a saved window's list of links.
std::optional<std::string> PanelModel::Item::url() const {
    using Address = std::optional<std::string>;
    return visit(
        [](const Place& place) { return place.tab ? Address(place.tab->url) : std::nullopt; },
        [](const PinRow& row) {
            if (row.pin.isWindow()) return Address();
            // An open tab's present address goes before the pinned one, since the tab may have
            // moved on since it was pinned.
            return Address(row.tab ? row.tab->url : row.pin.url);
        },
        [](const OneOf<BrowserTab, ClosedTab, Typed> auto& row) { return Address(row.url); },
        [](const SavedTabRow& row) {
            const SavedTab* tab = savedTabAt(row);
            return tab ? Address(tab->url) : std::nullopt;
        },
        [](const OneOf<Account, BrowserWindow, SavedWindow, UndoRow, ShowAllSaved, AppWindow, RunningApp, ShowAllWindows,
                       InstalledApp> auto&) { return Address(); });
}

// Shows the words of the intent, not url, which for a search is the whole search address.
std::string PanelModel::Typed::title() const {
    const std::string label = account.profile ? text::label(account.profile->name) : account.browser.name;
    if (intent.kind == TypedQuery::Intent::Kind::search) {
        return trf("Search for {} in {}", "A row: looks the typed words up in the profile. 1: the words, 2: the profile",
                   intent.text, label);
    }
    return trf("Open {} in {}", "A row: opens the typed address in the profile. 1: the address, 2: the profile",
               intent.text, label);
}

std::string PanelModel::Typed::host() const { return BrowserTab::hostOf(url); }

// Both sides of the bar may be empty, so a browser without a profile gives its bundle ID and a
// trailing bar. The profile counts by directory, so its name plays no part.
std::string PanelModel::Destination::id() const {
    return fmt::format("{}|{}", browser ? browser->bundleID : std::string(), profile ? profile->directory : std::string());
}

std::string PanelModel::Destination::name() const {
    if (profile) return text::label(profile->name);
    return browser ? browser->name : std::string();
}

std::string PanelModel::title(const Item& row) {
    return std::visit(
        Overloaded{
            [](const Place& place) { return place.title(BrowserRegistry::shared()); },
            [this](const Item::PinRow& row) {
                const Pin& given = row.pin;
                if (!given.isWindow()) {
                    if (row.tab) return row.tab->title.empty() ? row.tab->url : row.tab->title;
                    return given.title;
                }
                // The row may hold an older copy of the pin, so the current one is asked for
                // first; the copy serves when the pin is gone.
                Pin pin = pins.current(given.id).value_or(given);
                if (pin.window && pin.window->key) {
                    // An open window is titled by this same function, so the pin reads like the
                    // window's own row. Without a key or an open window the pin's stored title is
                    // used.
                    if (auto open = windowItem(*pin.window->key)) return title(*open);
                }
                return pin.title;
            },
            [](const BrowserTab& tab) { return tab.title.empty() ? tab.url : tab.title; },
            [this](const Account& account) {
                if (hasWindow(account)) {
                    return trf("Bring {} forward", "A row: brings the account's window forward. The account's name",
                               account.label());
                }
                return trf("Open a window in {}", "A row: opens a new window in the account. The account's name",
                           account.label());
            },
            [](const ClosedTab& entry) { return entry.title; },
            [](const Typed& typed) { return typed.title(); },
            [](const BrowserWindow& window) { return window.name ? text::label(*window.name) : window.title(); },
            [](const SavedWindow& window) { return text::label(window.name); },
            [](const Item::SavedTabRow& row) {
                const SavedTab* tab = savedTabAt(row);
                if (!tab) return std::string();
                return tab->title.empty() ? tab->url : tab->title;
            },
            [this](const Item::UndoRow&) {
                // The title follows what can be undone now, not what the row was made for; the
                // plain word covers the case where nothing is left to undo.
                if (const auto& undoable = saved.undoable()) return undoable->title();
                return tr("Undo", "A row: puts back what was deleted or overwritten");
            },
            [](const Item::ShowAllSaved& row) {
                return trPlural("Show all saved ({})", "Show all saved ({})", row.count,
                                "A row leading to every saved window; the count; plural");
            },
            [](const AppWindow& window) { return window.title.empty() ? window.appName : window.title; },
            [](const RunningApp& app) { return app.name; },
            [](const Item::ShowAllWindows& row) {
                return trPlural("Show all windows ({})", "Show all windows ({})", row.count,
                                "A row leading to every window; the count; plural");
            },
            [](const InstalledApp& app) { return app.name; },
        },
        row.payload());
}

}  // namespace norvale
