// "Open in Next Account": the same site in the next account's tab, or the same page opened in the next
// profile or the next Google account of the same profile. The target is worked out afresh each time, so
// the menu line, the bar's hint and Command-Return agree while nothing changed in between.

#include "Panel/PanelModel.h"

#include "Runtime/Localized.h"
#include "Foundation/Url.h"

#include <algorithm>

namespace norvale {

namespace {

// The last account of the cycle the test holds for, in cycle order.
template <typename Holds>
std::optional<std::size_t> lastHolding(const std::vector<Account>& cycle, Holds holds) {
    for (std::size_t position = cycle.size(); position-- > 0;) {
        if (holds(cycle[position])) return position;
    }
    return std::nullopt;
}

}  // namespace

std::optional<PanelModel::NextTarget> PanelModel::nextTarget(const Item& row, const std::vector<Account>& cycle,
                                                             std::span<const Searchable> recentFirst,
                                                             const KnownSlots& slots) {
    std::optional<std::string> address = row.url();
    if (!address) return std::nullopt;
    auto parsed = Url::parse(*address);
    if (!parsed) return std::nullopt;
    std::optional<std::string> host = parsed->host();
    if (!host) return std::nullopt;
    if (host->starts_with("www.")) host->erase(0, 4);

    std::optional<BrowserTab> tab = row.tab();
    std::optional<std::size_t> current;
    if (tab) current = lastHolding(cycle, [&](const Account& account) { return account.contains(*tab); });
    if (!current) {
        if (const auto* pinned = row.as<Item::PinRow>()) {
            current = lastHolding(cycle, [&](const Account& account) { return account.contains(pinned->pin); });
        }
    }

    std::vector<const Account*> candidates;
    std::size_t start = current ? *current + 1 : 0;
    for (std::size_t i = 0; i < cycle.size(); ++i) {
        const Account& account = cycle[(start + i) % cycle.size()];
        if (current && account.id() == cycle[*current].id()) continue;
        if (tab && account.contains(*tab)) continue;
        candidates.push_back(&account);
    }

    for (const Account* candidate : candidates) {
        for (const Searchable& entry : recentFirst) {
            if (candidate->contains(entry.tab()) && entry.tab().host() == *host) return NextTarget{entry.tab()};
        }
    }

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

    auto plain = std::ranges::find_if(candidates, [](const Account* account) { return !account->google; });
    if (plain != candidates.end()) return NextTarget{NextTarget::Open{*address, **plain}};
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
    const GoogleAccountBook& book = store.googleAccounts();
    return nextTarget(row, searchIndex.cycle, searchIndex.recentFirst,
                      [&book](const BrowserKind& browser, const std::optional<Profile>& profile) {
                          return book.knownSlots(browser, profile);
                      });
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
