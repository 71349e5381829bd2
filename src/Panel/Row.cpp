#include "Panel/Row.h"

#include "Model/AppIcons.h"
#include "Model/Tab/BrowserRegistry.h"
#include "Panel/JoinedText.h"
#include "Runtime/Localized.h"

namespace norvale {

namespace {

using Item = PanelModel::Item;
using Kind = Item::Kind;

std::optional<BrowserKind> registryKind(std::string_view bundleID) { return BrowserRegistry::shared().kind(bundleID); }

// The profile a pin, a closed tab or a saved window keeps of its own: only with a profile name.
template <typename Record>
std::optional<Profile> storedProfile(const Record& record) {
    if (!record.profileName) return std::nullopt;
    return Profile{.browser = record.browser, .directory = record.profileDirectory.value_or(""),
                   .name = *record.profileName};
}

const SavedWindow* savedWindowOf(const Item& item) {
    if (auto* saved = item.as<SavedWindow>()) return saved;
    if (auto* savedTab = item.as<Item::SavedTabRow>()) return &savedTab->window;
    if (auto* undo = item.as<Item::UndoRow>()) return &undo->window;
    return nullptr;
}

std::optional<Image> faviconOf(Favicons& favicons, const BrowserTab& tab) {
    const auto& image = favicons.cell(tab.host()).image.get();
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
        if (auto current = pins->current(pinRow->pin.id)) return current;
    }
    return pinRow->pin;
}

std::optional<BrowserTab> Row::standIn() const {
    auto* savedTab = item.as<Item::SavedTabRow>();
    if (!savedTab) return std::nullopt;
    const SavedWindow& window = savedTab->window;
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
    if (!pin || !pin->window || !pin->window->key || !model) return std::nullopt;
    return model->windowItem(*pin->window->key);
}

bool Row::isAsleep() const {
    if (item.kind() != Kind::pin) return false;
    auto pin = currentPin();
    return pin && pin->window && !pinnedWindow();
}

bool Row::isPinned() const {
    switch (item.kind()) {
    case Kind::pin: return true;
    case Kind::window:
    case Kind::appWindow: return pins && pins->pinForWindow(item.id()).has_value();
    default: break;
    }
    auto tab = item.tab();
    return tab && pins && pins->pin(*tab).has_value();
}

std::string Row::detail() const {
    switch (item.kind()) {
    case Kind::account: return item.as<Account>()->browser.name;
    case Kind::showAllSaved:
    case Kind::showAllWindows: return {};
    case Kind::pin:
        if (item.as<Item::PinRow>()->pin.window) return model->host(item);
        [[fallthrough]];
    case Kind::place:
    case Kind::tab:
    case Kind::closed: {
        std::string notOpen;
        if (auto* pinRow = item.as<Item::PinRow>(); pinRow && !pinRow->tab)
            notOpen = tr("not open", "Beside a pinned tab whose tab is closed");
        std::string duplicate = isDuplicate ? tr("duplicate", "Beside a tab whose page is open in another tab too") : "";
        return JoinedText::join({model->host(item), notOpen, duplicate});
    }
    default: return model->host(item);
    }
}

std::optional<BrowserKind> Row::browser() const {
    switch (item.kind()) {
    case Kind::place: {
        const auto& place = *item.as<Place>();
        if (place.tab) return place.tab->browser;
        return place.bundleID ? registryKind(*place.bundleID) : std::nullopt;
    }
    case Kind::pin: {
        const auto& pinRow = *item.as<Item::PinRow>();
        if (pinRow.pin.window) return std::nullopt;
        if (pinRow.tab) return pinRow.tab->browser;
        return registryKind(pinRow.pin.browser);
    }
    case Kind::tab: return item.as<BrowserTab>()->browser;
    case Kind::window: return item.as<BrowserWindow>()->browser;
    case Kind::closed: return registryKind(item.as<ClosedTab>()->browser);
    case Kind::typed: return item.as<PanelModel::Typed>()->account.browser;
    case Kind::saved:
    case Kind::savedTab:
    case Kind::undo: return registryKind(savedWindowOf(item)->browser);
    default: return std::nullopt;
    }
}

std::optional<Profile> Row::profile() const {
    switch (item.kind()) {
    case Kind::place: {
        const auto& place = *item.as<Place>();
        return place.tab ? place.tab->profile : std::nullopt;
    }
    case Kind::pin: {
        const auto& pinRow = *item.as<Item::PinRow>();
        if (pinRow.tab && pinRow.tab->profile) return pinRow.tab->profile;
        return storedProfile(pinRow.pin);
    }
    case Kind::tab: return item.as<BrowserTab>()->profile;
    case Kind::closed: return storedProfile(*item.as<ClosedTab>());
    case Kind::typed: return item.as<PanelModel::Typed>()->account.profile;
    case Kind::window: return item.as<BrowserWindow>()->profile;
    case Kind::saved:
    case Kind::savedTab:
    case Kind::undo: return storedProfile(*savedWindowOf(item));
    default: return std::nullopt;
    }
}

std::optional<std::string> Row::labelName() const {
    auto kind = browser();
    if (!kind) return std::nullopt;
    switch (item.kind()) {
    case Kind::typed: return kind->name;
    case Kind::place:
    case Kind::pin:
    case Kind::tab:
    case Kind::closed:
    case Kind::savedTab: {
        auto tab = item.tab();
        return model->label(*kind, profile(), tab && tab->isPrivate);
    }
    default: return std::nullopt;
    }
}

std::optional<int> Row::slot() const {
    auto* pinRow = item.as<Item::PinRow>();
    if (!pinRow || !pins) return std::nullopt;
    return pins->slot(pinRow->pin);
}

RowIcon Row::icon(const std::optional<BrowserTab>& tab) const {
    // A pinned window's square shows its browser or app even while the window is not open, and stays
    // empty rather than guessing when neither is known.
    if (auto pin = currentPin(); pin && pin->window) {
        auto live = pinnedWindow();
        if (live && live->kind() == Kind::window) return RowIcon::ofBrowser(live->as<BrowserWindow>()->browser);
        if (auto kind = registryKind(pin->browser)) return RowIcon::ofBrowser(*kind);
        if (auto picture = AppIcons::icon(pin->window->pid)) return RowIcon::ofApp(*picture);
        if (auto picture = AppIcons::icon(std::optional<std::string>(pin->browser))) return RowIcon::ofApp(*picture);
        return RowIcon{};
    }
    switch (item.kind()) {
    case Kind::account: return RowIcon::ofBrowser(item.as<Account>()->browser);
    case Kind::typed: return RowIcon::ofBrowser(item.as<PanelModel::Typed>()->account.browser);
    case Kind::window: return RowIcon::ofBrowser(item.as<BrowserWindow>()->browser);
    case Kind::saved:
        if (auto kind = registryKind(item.as<SavedWindow>()->browser)) return RowIcon::ofBrowser(*kind, true);
        break;
    case Kind::appWindow:
        if (auto picture = AppIcons::icon(item.as<AppWindow>()->pid)) return RowIcon::ofApp(*picture);
        break;
    case Kind::undo: return RowIcon::ofGlyph("arrow.uturn.backward");
    case Kind::app:
        if (auto picture = AppIcons::icon(item.as<RunningApp>()->pid)) return RowIcon::ofApp(*picture, 0.6);
        break;
    case Kind::showAllSaved:
    case Kind::showAllWindows: return RowIcon::ofGlyph("ellipsis");
    case Kind::launch:
        if (installed) return RowIcon::ofApp(installed->icon(*item.as<InstalledApp>()), 0.6);
        break;
    default: break;
    }
    if (auto placeholder = standIn(); placeholder && favicons) {
        if (auto picture = faviconOf(*favicons, *placeholder)) return RowIcon::ofFavicon(*picture);
    }
    if (auto* place = item.as<Place>(); place && !place->tab) {
        if (auto picture = AppIcons::icon(std::int32_t(place->pid))) return RowIcon::ofApp(*picture);
    }
    if (item.kind() == Kind::closed) return RowIcon::ofGlyph("clock.arrow.circlepath");
    if (tab && favicons) {
        if (auto picture = faviconOf(*favicons, *tab)) return RowIcon::ofFavicon(*picture);
    }
    return RowIcon::ofLetter(model ? model->host(item) : std::string());
}

bool Row::operator==(const Row& other) const {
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
    if ((window == nullptr) != (otherWindow == nullptr) || (window && *window != *otherWindow)) return false;
    auto* appWindow = item.as<AppWindow>();
    auto* otherAppWindow = other.item.as<AppWindow>();
    if ((appWindow == nullptr) != (otherAppWindow == nullptr) || (appWindow && *appWindow != *otherAppWindow))
        return false;
    switch (item.kind()) {
    case Kind::saved:
    case Kind::savedTab:
    case Kind::undo:
    case Kind::window:
        if (model->host(item) != other.model->host(other.item)) return false;
        break;
    default: break;
    }
    // The label's text follows how many profiles of the browser have chips, which changes apart from the
    // row itself.
    if (labelName() != other.labelName()) return false;
    return isAsleep() == other.isAsleep();
}

}  // namespace norvale
