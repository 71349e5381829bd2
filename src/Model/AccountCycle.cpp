/*
 * Builds look-up tables from a list of accounts and a recent-first list of tabs, then answers
 * which accounts hold a tab and which tab on a host comes next in the cycle. The constructor fills
 * the owner tables first, because filing the tabs by host needs them to find a tab's owner. Both
 * queries get an owner's matching cycle positions from addHolders and leave the tables as built.
 */
#include "Model/AccountCycle.h"

#include <algorithm>

namespace norvale {

namespace {

std::string ownerKey(const BrowserKind& browser, const std::optional<Profile>& profile) {
    return browser.bundleID + "|" + (profile ? profile->id() : std::string());
}

}  // namespace

AccountCycle::AccountCycle(std::vector<Account> accounts, std::span<const Searchable> recentFirst)
    : cycle(std::move(accounts)) {
    std::unordered_map<std::string, std::uint32_t> idNumbers;
    ids.reserve(cycle.size());
    for (std::size_t position = 0; position < cycle.size(); ++position) {
        const Account& account = cycle[position];
        // A repeated id keeps the number it first got, so ids A, B, A become 0, 1, 0 and sameID
        // can compare integers.
        ids.push_back(idNumbers.try_emplace(account.id(), std::uint32_t(idNumbers.size())).first->second);
        std::vector<std::size_t>& keyed = ownerByKey[ownerKey(account.browser, account.profile)];
        // The key carries just the bundle id of the browser, so browsers that differ in another
        // field share a key and are told apart here by full comparison.
        auto found = std::ranges::find_if(keyed, [&](std::size_t owner) { return owners[owner].browser == account.browser; });
        std::size_t ownerIndex = 0;
        if (found == keyed.end()) {
            ownerIndex = owners.size();
            owners.push_back(Owner{.browser = account.browser});
            keyed.push_back(ownerIndex);
        } else {
            ownerIndex = *found;
        }
        // Looked up after the push_back above, which may have moved the owners; for the same
        // reason ownerByKey stores indexes, not pointers.
        Owner& owner = owners[ownerIndex];
        if (!account.google) {
            owner.plain.push_back(position);
            continue;
        }
        const GoogleAccount& google = *account.google;
        if (google.address) owner.byAddress[*google.address].push_back(position);
        if (google.slot) {
            owner.bySlot[*google.slot].push_back(position);
            if (!google.address) owner.addresslessBySlot[*google.slot].push_back(position);
        }
    }
    // Consecutive tabs mostly share a browser and profile: the owner of the last one is tried first.
    const BrowserTab* previous = nullptr;
    std::optional<std::size_t> previousOwner;
    for (const Searchable& entry : recentFirst) {
        const BrowserTab& tab = entry.tab();
        std::optional<std::size_t> owner;
        if (!tab.isPrivate) {
            if (previous && previous->browser == tab.browser && previous->profile == tab.profile) owner = previousOwner;
            else owner = ownerOf(tab);
            previous = &tab;
            // A missing owner is remembered too, so a run of tabs whose profile has no account
            // costs one look-up.
            previousOwner = owner;
        }
        if (!owner) continue;
        tabsByHost[tab.host()].push_back(TabFacts{.tab = &tab, .owner = owner});
    }
}

std::optional<std::size_t> AccountCycle::ownerOf(const BrowserKind& browser, const std::optional<Profile>& profile) const {
    auto keyed = ownerByKey.find(ownerKey(browser, profile));
    if (keyed == ownerByKey.end()) return std::nullopt;
    for (std::size_t owner : keyed->second)
        if (owners[owner].browser == browser) return owner;
    return std::nullopt;
}

std::optional<std::size_t> AccountCycle::ownerOf(const BrowserTab& tab) const {
    if (tab.isPrivate) return std::nullopt;
    return ownerOf(tab.browser, tab.profile);
}

void AccountCycle::addHolders(const Owner& owner, const BrowserTab& tab, std::vector<std::size_t>& positions) const {
    // Plain accounts hold the owner's tabs whatever Google account they show, or none.
    positions.insert(positions.end(), owner.plain.begin(), owner.plain.end());
    if (!tab.googleAccount) return;
    const GoogleAccount& google = *tab.googleAccount;
    auto add = [&](const auto& map, const auto& key) {
        if (auto found = map.find(key); found != map.end()) positions.insert(positions.end(), found->second.begin(), found->second.end());
    };
    // An address decides between two that have one; otherwise only equal slots match.
    if (google.address) {
        // A tab of b@x in slot 1 matches accounts with b@x and addressless ones in slot 1, but not
        // a@x in slot 1. The two lists share no account, so no position is added twice.
        add(owner.byAddress, *google.address);
        if (google.slot) add(owner.addresslessBySlot, *google.slot);
    } else if (google.slot) {
        add(owner.bySlot, *google.slot);
    }
}

std::vector<std::size_t> AccountCycle::holding(const BrowserTab& tab) const {
    std::vector<std::size_t> positions;
    if (auto owner = ownerOf(tab)) addHolders(owners[*owner], tab, positions);
    // The plain, address and slot lists were appended one after another, so ascending order has to
    // be restored.
    std::ranges::sort(positions);
    return positions;
}

const BrowserTab* AccountCycle::firstOnHost(std::string_view host, std::size_t start,
                                            const std::function<bool(std::size_t)>& excluded) const {
    auto found = tabsByHost.find(std::string(host));
    if (found == tabsByHost.end() || cycle.empty()) return nullptr;
    const std::size_t count = cycle.size();
    const BrowserTab* best = nullptr;
    std::size_t bestRank = count;
    std::vector<std::size_t> holders;
    for (const TabFacts& facts : found->second) {
        holders.clear();
        addHolders(owners[*facts.owner], *facts.tab, holders);
        for (std::size_t position : holders) {
            if (excluded(position)) continue;
            // Steps from start, wrapping round: with 4 accounts and start 2, position 2 ranks 0
            // and position 1 ranks 3. Adding count before subtracting keeps the unsigned value
            // from going below zero.
            const std::size_t rank = (position + count - start % count) % count;
            // A later tab of the same candidate never replaces its most recent one.
            if (rank < bestRank) {
                bestRank = rank;
                best = facts.tab;
            }
        }
        // Rank 0 cannot be beaten, so the remaining tabs need no look.
        if (bestRank == 0) break;
    }
    return best;
}

}  // namespace norvale
