// Opening a row's page elsewhere: the browsers and profiles it can go to, the "Open in" picker and its
// keys, and the keys of the actions menu. The menu and the picker act on the row they were opened for,
// found again by its id at every key: a read of the tabs that lands while they are open moves the rows
// under the selection, and a key must never reach a line of another row.

#include "Panel/PanelModel.h"

#include "Browsers/ChromiumSource.h"
#include "Foundation/Text.h"
#include "Foundation/Url.h"
#include "Model/OutsideAddress.h"
#include "Tab/BrowserRegistry.h"
#include "Panel/PanelKeys.h"

#include <algorithm>

namespace norvale {

namespace {

// Where a row's page comes from: the destinations leave out that very profile, or that very browser
// outside the Chromium family.
struct Origin {
    std::optional<BrowserKind> browser;
    std::optional<std::string> directory;
};

Origin originOf(const PanelModel::Item& row) {
    auto directoryOf = [](const std::optional<Profile>& profile) -> std::optional<std::string> {
        if (!profile) return std::nullopt;
        return profile->directory;
    };
    auto ofTab = [&](const BrowserTab& tab) { return Origin{tab.browser, directoryOf(tab.profile)}; };
    using Item = PanelModel::Item;
    return row.visit(
        [&](const PanelModel::Typed& typed) {
            return Origin{typed.account.browser, directoryOf(typed.account.profile)};
        },
        [](const ClosedTab& entry) {
            return Origin{BrowserRegistry::shared().kind(entry.browser), entry.profileDirectory};
        },
        [&](const Item::PinRow& pinned) {
            if (pinned.tab) {
                return Origin{pinned.tab->browser,
                              pinned.tab->profile ? directoryOf(pinned.tab->profile) : pinned.pin.profileDirectory};
            }
            return Origin{BrowserRegistry::shared().kind(pinned.pin.browser), pinned.pin.profileDirectory};
        },
        [&](const BrowserTab& tab) { return ofTab(tab); },
        [&](const Place& place) { return place.tab ? ofTab(*place.tab) : Origin{}; },
        [](const OneOf<Account, BrowserWindow, SavedWindow, Item::SavedTabRow, Item::UndoRow, Item::ShowAllSaved,
                       AppWindow, RunningApp, Item::ShowAllWindows, InstalledApp> auto&) { return Origin{}; });
}

}  // namespace

bool PanelModel::isWebTemplate(std::string_view searchTemplate) {
    auto url = Url::parse(searchTemplate);
    if (!url || !url->scheme()) return false;
    const std::string scheme = text::lowercased(*url->scheme());
    return scheme == "http" || scheme == "https";
}

std::string PanelModel::searchAddress(std::string_view words, const BrowserKind& browser,
                                      const std::optional<Profile>& profile) {
    // A template an extension wrote into the preferences reaches the browser as its argument: anything
    // but a web address (one starting with "-", say) gives way to the built-in search.
    std::optional<std::string> searchTemplate;
    if (auto* chromium = dynamic_cast<ChromiumSource*>(store.source(browser).get())) {
        searchTemplate = chromium->searchTemplate(profile);
        if (searchTemplate && !isWebTemplate(*searchTemplate)) searchTemplate.reset();
    }
    return TypedQuery::searchURL(words, searchTemplate);
}

std::int64_t PanelModel::clamped(std::int64_t selection, std::int64_t step, std::size_t count) {
    if (count == 0) return 0;
    return std::clamp<std::int64_t>(selection + step, 0, static_cast<std::int64_t>(count) - 1);
}

std::vector<PanelModel::Destination> PanelModel::destinations(const Item& row) {
    Origin origin = originOf(row);
    bool hasFolder = origin.directory && !origin.directory->empty();
    std::vector<Destination> found;
    for (const std::shared_ptr<BrowserSource>& source : store.runningSources()) {
        if (!source->capabilities().contains(Capabilities::openPage)) continue;
        const BrowserKind& browser = source->kind();
        bool ownBrowser = origin.browser && *origin.browser == browser;
        if (browser.family != BrowserKind::Family::chromium) {
            if (!ownBrowser) found.push_back(Destination{browser, std::nullopt});
            continue;
        }
        for (Profile& profile : source->profiles()) {
            if (profile.directory.empty()) continue;
            if (ownBrowser && hasFolder && profile.directory == *origin.directory) continue;
            found.push_back(Destination{browser, std::move(profile)});
        }
    }
    return found;
}

void PanelModel::chooseDestination(std::optional<Item> row) {
    if (!row) row = selected();
    if (!row) return;
    std::vector<Destination> offered;
    if (const auto* savedWindow = row->as<SavedWindow>()) {
        offered = otherProfiles(*savedWindow);
    } else {
        offered = destinations(*row);
    }
    menuRowID = row->id();
    destinationsField.set(std::move(offered));
    setDestinationSelection(0);
}

void PanelModel::closePicker() {
    if (destinationsField.peek()) destinationsField.set(std::nullopt);
}

void PanelModel::open(const Item& row, const Destination& destination) {
    if (const auto* savedWindow = row.as<SavedWindow>()) {
        closePicker();
        onDone();
        spawn([](PanelModel& model, SavedWindow reopened, std::optional<Profile> profile,
                 std::shared_ptr<PanelModel>) -> Task<void> {
            auto reopening = model.store.reopen(std::move(reopened), std::move(profile));
            co_await std::move(reopening);
        }(*this, *savedWindow, destination.profile, shared_from_this()));
        return;
    }
    if (!destination.browser) return;
    std::optional<std::string> address;
    const auto* typed = row.as<Typed>();
    if (typed) {
        address = typed->intent.kind == TypedQuery::Intent::Kind::search
                      ? searchAddress(typed->intent.text, *destination.browser, destination.profile)
                      : typed->intent.url;
    } else {
        address = row.url();
    }
    if (!address) return;
    closePicker();
    onDone();
    spawn(openPage(std::move(*address), typed ? AddressFrom::typing : AddressFrom::outside, *destination.browser,
                   destination.profile, shared_from_this()));
}

Task<void> PanelModel::openPage(std::string address, AddressFrom from, BrowserKind browser,
                                std::optional<Profile> profile, std::shared_ptr<PanelModel>) {
    // A refusal is dropped as a browser's is: the panel is hidden by now.
    if (from == AddressFrom::outside && !isOpenableOutsideAddress(address)) co_return;
    if (std::shared_ptr<BrowserSource> source = store.source(browser)) {
        auto opening = source->open(std::move(address), std::move(profile));
        co_await std::move(opening);
    }
}

std::optional<PanelModel::Item> PanelModel::menuTarget() {
    if (!actionsOpenField.peek() && !destinationsField.peek()) return std::nullopt;
    if (menuRowID) {
        version();
        const auto& items = current().items;
        auto found = std::ranges::find(items, *menuRowID, &Item::id);
        if (found != items.end()) return *found;
    }
    if (actionsOpenField.peek()) setActionsOpen(false);
    closePicker();
    return std::nullopt;
}

bool PanelModel::handlePicker(const Event& key, std::uint64_t modifiers) {
    std::optional<PanelKeys::Row> row = PanelKeys::decide(PanelKeys::State::picker, key.keyCode, modifiers);
    if (!row) return true;
    switch (row->command) {
    case PanelKeys::Command::openThere: {
        const auto& offered = destinationsField.peek();
        std::int64_t chosen = destinationSelectionField.peek();
        if (!offered || chosen < 0 || static_cast<std::size_t>(chosen) >= offered->size()) return true;
        Destination destination = (*offered)[static_cast<std::size_t>(chosen)];
        if (std::optional<Item> target = menuTarget()) open(*target, destination);
        return true;
    }
    case PanelKeys::Command::closePicker: closePicker(); return true;
    case PanelKeys::Command::movePicker: {
        std::size_t count = destinationsField.peek() ? destinationsField.peek()->size() : 0;
        setDestinationSelection(clamped(destinationSelectionField.peek(), row->delta, count));
        return true;
    }
    default: return true;
    }
}

bool PanelModel::handleMenu(const Event& key, std::uint64_t modifiers, const ActionLines& linesOf) {
    // When the menu's row left the rows the menu closed with it and has no lines: its own keys are still
    // spent (so that Return can't go on to run the row now under the selection), every other key goes on.
    std::optional<Item> target = menuTarget();
    std::optional<PanelKeys::Row> row = PanelKeys::decide(PanelKeys::State::menu, key.keyCode, modifiers);
    if (!row) return false;
    switch (row->command) {
    case PanelKeys::Command::runLine: {
        if (!target) return true;
        std::vector<Action> lines = linesOf(*target);
        std::int64_t chosen = actionSelectionField.peek();
        if (chosen < 0 || static_cast<std::size_t>(chosen) >= lines.size()) return true;
        const Action& line = lines[static_cast<std::size_t>(chosen)];
        if (!line.enabled) return true;
        std::function<void()> run = line.run;
        setActionsOpen(false);
        if (run) run();
        return true;
    }
    case PanelKeys::Command::closeMenu: setActionsOpen(false); return true;
    case PanelKeys::Command::moveMenu:
        setActionSelection(clamped(actionSelectionField.peek(), row->delta, target ? linesOf(*target).size() : 0));
        return true;
    default: return false;
    }
}

void PanelModel::toggleActions() {
    if (destinationsField.peek()) return;
    std::optional<Item> row = selected();
    if (!row) return;
    if (actionsOpenField.peek()) {
        setActionsOpen(false);
        return;
    }
    menuRowID = row->id();
    setActionsOpen(true);
}

void PanelModel::move(std::int64_t step) {
    version();
    std::size_t count = current().items.size();
    if (count == 0) return;
    setSelection(clamped(selectionField.peek(), step, count));
}

void PanelModel::closeDuplicates() {
    spawn([](PanelModel& model, std::shared_ptr<PanelModel>) -> Task<void> {
        auto closing = model.store.closeDuplicates();
        co_await std::move(closing);
    }(*this, shared_from_this()));
}

}  // namespace norvale
