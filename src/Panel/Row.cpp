/*
 * Works out what one row of the panel shows: its browser, profile, label, detail text and icon,
 * and whether it is pinned, asleep or equal to another row. The answers depend on the kind of
 * item, mostly through `visit` calls that have no catch-all, so a new kind has to be placed in
 * each of them. They also build on one another: `labelName` needs `browser` and `profile`, while
 * `isAsleep` needs `pinnedWindow`, which needs `currentPin`. Nothing here changes the row; pins,
 * windows and pictures are looked up again at each call.
 */
#include "Panel/Row.h"

#include "Model/AppIcons.h"
#include "Tab/BrowserRegistry.h"
#include "Panel/JoinedText.h"
#include "Runtime/Localized.h"

namespace norvale {

namespace {

using Item = PanelModel::Item;
using Kind = Item::Kind;
using PinRow = Item::PinRow;
using Typed = PanelModel::Typed;
using SavedTabRow = Item::SavedTabRow;
using UndoRow = Item::UndoRow;
using ShowAllSaved = Item::ShowAllSaved;
using ShowAllWindows = Item::ShowAllWindows;

std::optional<BrowserKind> registryKind(std::string_view bundleID) { return BrowserRegistry::shared().kind(bundleID); }

// The profile a pin, a closed tab or a saved window keeps of its own: only with a profile name.
template <typename Record>
std::optional<Profile> storedProfile(const Record& record) {
    if (!record.profileName) return std::nullopt;
    // A name without a directory still gives a profile, whose directory is then empty.
    return Profile{.browser = record.browser, .directory = record.profileDirectory.value_or(""),
                   .name = *record.profileName};
}

std::optional<Image> faviconOf(Favicons& favicons, const BrowserTab& tab) {
    const auto& image = favicons.cell(tab.host()).image.get();
    // A missing image and an empty one both give none, so `icon` moves on to its next source
    // instead of drawing a blank picture.
    if (!image || image->isEmpty()) return std::nullopt;
    return image;
}

// What equality reads of a row's tab: the fields whose late arrival changes the row's labels.
struct TabLook {
    std::string profile;
    bool isPrivate = false;
    std::string account;

    bool operator==(const TabLook&) const = default;
};

// A profile or account not yet known becomes an empty string, so its later arrival changes the
// value. A row without a tab gives none, and two such rows compare equal.
std::optional<TabLook> tabLook(const Item& item) {
    auto tab = item.tab();
    if (!tab) return std::nullopt;
    return TabLook{.profile = tab->profile ? tab->profile->id() : std::string(),
                   .isPrivate = tab->isPrivate,
                   .account = tab->googleAccount ? tab->googleAccount->label() : std::string()};
}

}  // namespace

std::optional<Pin> Row::currentPin() const {
    auto* pinRow = item.as<Item::PinRow>();
    if (!pinRow) return std::nullopt;
    if (pins) {
        // The store is asked by id first; the pin held in the row serves only when there is no
        // store or the store has nothing under that id.
        if (auto current = pins->current(pinRow->pin.id)) return current;
    }
    return pinRow->pin;
}

// Builds a tab from the saved window's record so that `icon` can look up a favicon by its host.
// None when the row is of another kind, its index lies outside the window's tabs, or the registry
// does not know the browser.
std::optional<BrowserTab> Row::standIn() const {
    auto* savedTab = item.as<Item::SavedTabRow>();
    if (!savedTab) return std::nullopt;
    const SavedWindow& window = savedTab->window;
    // The sign is tested before the cast, which would turn a negative index into a huge one. With
    // three saved tabs, 0 to 2 pass, while -1 and 3 give none.
    if (savedTab->index < 0 || std::size_t(savedTab->index) >= window.tabs.size()) return std::nullopt;
    auto kind = registryKind(window.browser);
    if (!kind) return std::nullopt;
    const auto& saved = window.tabs[std::size_t(savedTab->index)];
    return BrowserTab{.browser = *kind,
                      .windowID = 0,
                      .tabID = "",
                      .index = savedTab->index,
                      .title = saved.title,
                      .url = saved.url,
                      .profile = storedProfile(window)};
}

std::optional<PanelModel::Item> Row::pinnedWindow() const {
    auto pin = currentPin();
    // Each link is tested before it is followed: the pin, its window, that window's key, then the
    // model. `isAsleep` and `icon` both take none to mean that the window is not open.
    if (!pin || !pin->window || !pin->window->key || !model) return std::nullopt;
    return model->windowItem(*pin->window->key);
}

bool Row::isAsleep() const {
    if (item.kind() != Kind::pin) return false;
    auto pin = currentPin();
    // A pin without a window is never asleep. One with a window but no key always is, since
    // `pinnedWindow` then gives none.
    return pin && pin->window && !pinnedWindow();
}

// A pin row is pinned without a lookup. Window rows are looked up by item id and the other kinds
// by their tab; without a pin store both lookups give false.
bool Row::isPinned() const {
    auto tabPinned = [this] {
        auto tab = item.tab();
        return tab && pins && pins->pin(*tab).has_value();
    };
    return item.visit([](const PinRow&) { return true; },
                      [this](const OneOf<BrowserWindow, AppWindow> auto&) {
                          return pins && pins->pinForWindow(item.id()).has_value();
                      },
                      [&](const OneOf<Place, BrowserTab, Account, ClosedTab, Typed, SavedWindow, SavedTabRow, UndoRow,
                                      ShowAllSaved, RunningApp, ShowAllWindows, InstalledApp> auto&) {
                          return tabPinned();
                      });
}

std::string Row::detail() const {
    auto tabDetail = [this](bool notOpen) {
        // Each mark is an empty string when it does not apply, and the order is fixed: host, not
        // open, duplicate.
        std::string closed = notOpen ? tr("not open", "Beside a pinned tab whose tab is closed") : "";
        std::string duplicate = isDuplicate ? tr("duplicate", "Beside a tab whose page is open in another tab too") : "";
        return JoinedText::join({model->host(item), closed, duplicate});
    };
    // A window pin is told apart before its tab is looked at, so having no tab does not mark it as
    // not open. The duplicate mark is limited to the kinds that go through `tabDetail`.
    return item.visit(
        [](const Account& account) { return account.browser.name; },
        [](const OneOf<ShowAllSaved, ShowAllWindows> auto&) { return std::string(); },
        [&](const PinRow& pinRow) { return pinRow.pin.window ? model->host(item) : tabDetail(!pinRow.tab); },
        [&](const OneOf<Place, BrowserTab, ClosedTab> auto&) { return tabDetail(false); },
        [this](const OneOf<Typed, BrowserWindow, SavedWindow, SavedTabRow, UndoRow, AppWindow, RunningApp,
                           InstalledApp> auto&) { return model->host(item); });
}

std::optional<BrowserKind> Row::browser() const {
    using Browser = std::optional<BrowserKind>;
    return item.visit(
        [](const Place& place) -> Browser {
            // The open tab's browser is taken first; only a place without a tab is looked up by
            // its bundle id, and an app that is not a known browser gives none.
            if (place.tab) return place.tab->browser;
            return place.bundleID ? registryKind(*place.bundleID) : std::nullopt;
        },
        [](const PinRow& pinRow) -> Browser {
            // A window pin gives none, which also leaves it without a label; `icon` looks its
            // browser up by itself.
            if (pinRow.pin.window) return std::nullopt;
            if (pinRow.tab) return pinRow.tab->browser;
            return registryKind(pinRow.pin.browser);
        },
        [](const OneOf<BrowserTab, BrowserWindow> auto& row) -> Browser { return row.browser; },
        [](const ClosedTab& entry) { return registryKind(entry.browser); },
        [](const Typed& typed) -> Browser { return typed.account.browser; },
        [](const SavedWindow& window) { return registryKind(window.browser); },
        [](const OneOf<SavedTabRow, UndoRow> auto& row) { return registryKind(row.window.browser); },
        [](const OneOf<Account, ShowAllSaved, AppWindow, RunningApp, ShowAllWindows, InstalledApp> auto&) {
            return Browser();
        });
}

std::optional<Profile> Row::profile() const {
    using Stored = std::optional<Profile>;
    return item.visit(
        [](const Place& place) { return place.tab ? place.tab->profile : std::nullopt; },
        [](const PinRow& pinRow) {
            // The open tab's profile comes before the stored one, which serves while the tab is
            // closed or carries no profile.
            if (pinRow.tab && pinRow.tab->profile) return pinRow.tab->profile;
            return storedProfile(pinRow.pin);
        },
        [](const OneOf<BrowserTab, BrowserWindow> auto& row) { return row.profile; },
        [](const OneOf<ClosedTab, SavedWindow> auto& record) { return storedProfile(record); },
        [](const Typed& typed) { return typed.account.profile; },
        [](const OneOf<SavedTabRow, UndoRow> auto& row) { return storedProfile(row.window); },
        [](const OneOf<Account, ShowAllSaved, AppWindow, RunningApp, ShowAllWindows, InstalledApp> auto&) {
            return Stored();
        });
}

std::optional<std::string> Row::labelName() const {
    using Name = std::optional<std::string>;
    // Both kinds of label need the browser, so a row without one, such as a window pin, ends here.
    auto kind = browser();
    if (!kind) return std::nullopt;
    return item.visit(
        [&](const Typed&) -> Name { return kind->name; },
        [&](const OneOf<Place, PinRow, BrowserTab, ClosedTab, SavedTabRow> auto&) -> Name {
            // A row without a tab still gets a label, made from its stored profile with the
            // private flag false.
            auto tab = item.tab();
            return model->label(*kind, profile(), tab && tab->isPrivate);
        },
        [](const OneOf<Account, BrowserWindow, SavedWindow, UndoRow, ShowAllSaved, AppWindow, RunningApp, ShowAllWindows,
                       InstalledApp> auto&) { return Name(); });
}

std::optional<int> Row::slot() const {
    auto* pinRow = item.as<Item::PinRow>();
    if (!pinRow || !pins) return std::nullopt;
    return pins->slot(pinRow->pin);
}

// A window pin is settled in its own branch. Any other row tries its kind's icon, a saved tab's
// favicon, an app picture, the closed-tab glyph and the favicon of `tab`, in that order, and ends
// at a letter when none of them applies.
RowIcon Row::icon(const std::optional<BrowserTab>& tab) const {
    // A pinned window's square shows its browser or app even while the window is not open, and stays
    // empty rather than guessing when neither is known.
    if (auto pin = currentPin(); pin && pin->window) {
        auto live = pinnedWindow();
        // The kind is checked before the result of `as` is dereferenced. An open window of another
        // kind goes on to the lookups by registry, process id and the pin's browser string.
        if (live && live->kind() == Kind::window) return RowIcon::ofBrowser(live->as<BrowserWindow>()->browser);
        if (auto kind = registryKind(pin->browser)) return RowIcon::ofBrowser(*kind);
        if (auto picture = AppIcons::icon(pin->window->pid)) return RowIcon::ofApp(*picture);
        if (auto picture = AppIcons::icon(std::optional<std::string>(pin->browser))) return RowIcon::ofApp(*picture);
        return RowIcon{};
    }
    // None here has two causes: the kind has no icon of its own, or its picture was not found.
    // Both go on to the steps below, so an app window without a picture can end up with a letter.
    std::optional<RowIcon> own = item.visit(
        [](const Account& account) { return std::optional(RowIcon::ofBrowser(account.browser)); },
        [](const Typed& typed) { return std::optional(RowIcon::ofBrowser(typed.account.browser)); },
        [](const BrowserWindow& window) { return std::optional(RowIcon::ofBrowser(window.browser)); },
        [](const SavedWindow& window) -> std::optional<RowIcon> {
            if (auto kind = registryKind(window.browser)) return RowIcon::ofBrowser(*kind, true);
            return std::nullopt;
        },
        [](const AppWindow& window) -> std::optional<RowIcon> {
            if (auto picture = AppIcons::icon(window.pid)) return RowIcon::ofApp(*picture);
            return std::nullopt;
        },
        [](const UndoRow&) { return std::optional(RowIcon::ofGlyph("arrow.uturn.backward")); },
        [](const RunningApp& app) -> std::optional<RowIcon> {
            if (auto picture = AppIcons::icon(app.pid)) return RowIcon::ofApp(*picture, 0.6);
            return std::nullopt;
        },
        [](const OneOf<ShowAllSaved, ShowAllWindows> auto&) { return std::optional(RowIcon::ofGlyph("ellipsis")); },
        [this](const InstalledApp& app) -> std::optional<RowIcon> {
            if (installed) return RowIcon::ofApp(installed->icon(app), 0.6);
            return std::nullopt;
        },
        [](const OneOf<Place, PinRow, BrowserTab, ClosedTab, SavedTabRow> auto&) { return std::optional<RowIcon>(); });
    if (own) return *own;
    if (auto placeholder = standIn(); placeholder && favicons) {
        if (auto picture = faviconOf(*favicons, *placeholder)) return RowIcon::ofFavicon(*picture);
    }
    // A place with a tab skips this step and can take that tab's favicon further down.
    if (auto* place = item.as<Place>(); place && !place->tab) {
        if (auto picture = AppIcons::icon(std::int32_t(place->pid))) return RowIcon::ofApp(*picture);
    }
    // This stands before the favicon step, so a closed tab shows the clock even when `tab` has a
    // favicon.
    if (item.kind() == Kind::closed) return RowIcon::ofGlyph("clock.arrow.circlepath");
    if (tab && favicons) {
        if (auto picture = faviconOf(*favicons, *tab)) return RowIcon::ofFavicon(*picture);
    }
    return RowIcon::ofLetter(model ? model->host(item) : std::string());
}

bool Row::operator==(const Row& other) const {
    // Rows with different ids are unequal whatever else agrees, so the comparisons that ask the
    // model or the tab come later.
    if (item.id() != other.item.id()) return false;
    if (item.url() != other.item.url()) return false;
    if (isSelected != other.isSelected || isMenuTarget != other.isMenuTarget || isDuplicate != other.isDuplicate)
        return false;
    if (hits != other.hits) return false;
    // A read that resolves a tab's profile or account, and a pinned tab that closes, keep the row's id
    // and address: without these the row would go on showing its old labels.
    if (item.tab().has_value() != other.item.tab().has_value()) return false;
    if (tabLook(item) != tabLook(other.item)) return false;
    if (model->title(item) != other.model->title(other.item)) return false;
    auto* window = item.as<BrowserWindow>();
    auto* otherWindow = other.item.as<BrowserWindow>();
    // Two rows that are not browser windows both give null and pass, a window and another kind
    // differ, and two windows are compared by value. The null tests must come first, as the last
    // part dereferences both pointers. App windows follow the same pattern below.
    if ((window == nullptr) != (otherWindow == nullptr) || (window && *window != *otherWindow)) return false;
    auto* appWindow = item.as<AppWindow>();
    auto* otherAppWindow = other.item.as<AppWindow>();
    if ((appWindow == nullptr) != (otherAppWindow == nullptr) || (appWindow && *appWindow != *otherAppWindow))
        return false;
    // Only these rows' host text is a count that changes under the same row.
    bool countedHost = item.visit(
        [](const OneOf<SavedWindow, SavedTabRow, UndoRow, BrowserWindow> auto&) { return true; },
        [](const OneOf<Place, PinRow, BrowserTab, Account, ClosedTab, Typed, ShowAllSaved, AppWindow, RunningApp,
                       ShowAllWindows, InstalledApp> auto&) { return false; });
    // For the other kinds, a difference in host text alone does not make the rows unequal.
    if (countedHost && model->host(item) != other.model->host(other.item)) return false;
    // The label's text follows how many profiles of the browser have chips, which changes apart from the
    // row itself.
    if (labelName() != other.labelName()) return false;
    return isAsleep() == other.isAsleep();
}

}  // namespace norvale
