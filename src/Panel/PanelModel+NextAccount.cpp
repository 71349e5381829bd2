// "Open in Next Account": the same site in the next account's tab, or the same page opened in the next
// profile or the next Google account of the same profile. The target is kept for the row and the search
// index it was worked out over, so the menu line, the bar's hint and Command-Return agree while nothing
// changed in between, and a rebuild of the bar costs nothing.

#include "Panel/PanelModel.h"

#include "Runtime/Localized.h"
#include "Foundation/Url.h"

#include <algorithm>

namespace norvale {

std::optional<PanelModel::NextTarget> PanelModel::nextTarget(const Item& row, const AccountCycle& accounts,
                                                             const KnownSlots& slots) {
    std::optional<std::string> address = row.url();
    if (!address) return std::nullopt;
    auto parsed = Url::parse(*address);
    if (!parsed) return std::nullopt;
    std::optional<std::string> host = parsed->host();
    if (!host) return std::nullopt;
    if (host->starts_with("www.")) host->erase(0, 4);

    const std::vector<Account>& cycle = accounts.accounts();
    std::optional<BrowserTab> tab = row.tab();
    // The accounts that hold the row's tab, and the last of them in cycle order.
    std::vector<std::size_t> holders;
    std::optional<std::size_t> current;
    if (tab) {
        holders = accounts.holding(*tab);
        if (!holders.empty()) current = holders.back();
    }
    if (!current) {
        if (const auto* pinned = row.as<Item::PinRow>()) {
            for (std::size_t position = cycle.size(); position-- > 0;) {
                if (cycle[position].contains(pinned->pin)) {
                    current = position;
                    break;
                }
            }
        }
    }

    const std::size_t start = current ? *current + 1 : 0;
    auto excluded = [&](std::size_t position) {
        if (current && accounts.sameID(position, *current)) return true;
        return std::ranges::binary_search(holders, position);
    };

    if (const BrowserTab* onHost = accounts.firstOnHost(*host, start, excluded)) return NextTarget{*onHost};

    if (tab && tab->googleAccount && tab->googleAccount->slot) {
        std::int64_t slot = *tab->googleAccount->slot;
        std::vector<std::int64_t> known = slots(tab->browser, tab->profile);
        if (!known.empty()) {
            auto after = std::ranges::upper_bound(known, slot);
            std::int64_t next = after != known.end() ? *after : known.front();
            if (next != slot) {
                return NextTarget{NextTarget::Open{GoogleAccount::rewrite(*address, next),
                                                   Account{tab->browser, tab->profile, std::nullopt}}};
            }
        }
    }

    for (std::size_t i = 0; i < cycle.size(); ++i) {
        const std::size_t position = (start + i) % cycle.size();
        if (!excluded(position) && !cycle[position].google) return NextTarget{NextTarget::Open{*address, cycle[position]}};
    }
    return std::nullopt;
}

std::optional<PanelModel::NextTarget> PanelModel::nextTarget(const Item& row) {
    if (const auto* typed = row.as<Typed>()) {
        std::optional<Account> next = nextProfile(typed->account);
        if (!next) return std::nullopt;
        std::string address = typed->intent.kind == TypedQuery::Intent::Kind::search
                                  ? searchAddress(typed->intent.text, next->browser, next->profile)
                                  : typed->intent.url;
        return NextTarget{NextTarget::Open{std::move(address), std::move(*next)}};
    }
    const Index& searchIndex = currentIndex();
    // Worked out once per row and index: the bar, the actions menu and Command-Return ask again and again
    // while the same row stays selected.
    NextCache key{.rowID = row.id(), .address = row.url(), .indexSerial = searchIndex.serial};
    if (const auto* pinned = row.as<Item::PinRow>()) key.pinProfile = {pinned->pin.profileDirectory, pinned->pin.profileName};
    if (nextCache && nextCache->sameRow(key)) return nextCache->target;
    if (!searchIndex.accounts) {
        searchIndex.accounts = std::make_shared<const AccountCycle>(searchIndex.cycle, searchIndex.recentFirst);
    }
    const GoogleAccountBook& book = store.googleAccounts();
    key.target = nextTarget(row, *searchIndex.accounts,
                            [&book](const BrowserKind& browser, const std::optional<Profile>& profile) {
                                return book.knownSlots(browser, profile);
                            });
    nextCache = std::move(key);
    return nextCache->target;
}

std::optional<std::string> PanelModel::nextAccountLabel(const Item& row) {
    std::optional<NextTarget> target = nextTarget(row);
    if (!target) return std::nullopt;
    if (std::holds_alternative<NextTarget::Open>(target->where)) {
        return tr("Open in Next Account", "Menu line and bar hint: opens the page in the next account");
    }
    return tr("Next Account", "Menu line and bar hint: the same page in the next account");
}

void PanelModel::nextAccount() {
    if (std::optional<Item> row = selected()) nextAccount(*row);
}

void PanelModel::nextAccount(const Item& row) {
    std::optional<NextTarget> target = nextTarget(row);
    if (!target) return;
    onDone();
    spawn(goTo(std::move(*target), row.as<Typed>() ? AddressFrom::typing : AddressFrom::outside, shared_from_this()));
}

Task<void> PanelModel::goTo(NextTarget target, AddressFrom from, std::shared_ptr<PanelModel> holder) {
    if (const auto* tab = std::get_if<BrowserTab>(&target.where)) {
        auto activating = store.activate(*tab);
        co_await std::move(activating);
        co_return;
    }
    auto& opening = std::get<NextTarget::Open>(target.where);
    auto page = openPage(std::move(opening.address), from, opening.account.browser, opening.account.profile,
                         std::move(holder));
    co_await std::move(page);
}

}  // namespace norvale
