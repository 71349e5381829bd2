/*
 * Pairs Google addresses with account slots from what tabs show, and uses those pairs to complete
 * tabs that show only one half. A batch goes through twice, first to learn and then to fill in,
 * while a single tab is only looked up. The maps share one key made of browser and profile, and
 * learning a pair writes both directions, so either half can lead to the other.
 */
#include "Tab/GoogleAccountBook.h"

namespace norvale {
namespace {

// Accounts of different browsers or profiles never mix.
std::string profileKey(const BrowserKind& browser, const std::optional<Profile>& profile) {
    // Tabs without a profile share one key per browser, the one that ends in "|".
    return browser.bundleID + "|" + (profile ? profile->id() : std::string());
}

// What the tab itself shows; a Google page that shows neither half is the first account, slot 0.
std::optional<GoogleAccount> evidence(const BrowserTab& tab) {
    if (!GoogleAccount::isGoogleHost(tab.host())) return std::nullopt;
    GoogleAccount account{GoogleAccount::addressInTitle(tab.title), GoogleAccount::slotInUrl(tab.url)};
    // From here on at least one half is present, so `resolve` can read the slot without a check
    // whenever the address is missing. The assumed 0 also counts as a seen slot when learning.
    if (!account.address && !account.slot) account.slot = 0;
    return account;
}

}  // namespace

std::vector<BrowserTab> GoogleAccountBook::resolve(std::vector<BrowserTab> tabs) {
    for (const auto& tab : tabs) {
        auto account = evidence(tab);
        // A tab that shows only an address has no slot to file it under and teaches nothing.
        if (!account || !account->slot) continue;
        auto key = profileKey(tab.browser, tab.profile);
        seenSlots[key].insert(*account->slot);
        if (account->address) {
            // When tabs disagree about a slot or an address, the last one read wins.
            addressBySlot[key][*account->slot] = *account->address;
            slotByAddress[key][*account->address] = *account->slot;
        }
    }
    // This needs the finished first pass: if tab 1 shows only an address and tab 5 shows it with
    // slot 2, tab 1 gets slot 2 as well.
    for (auto& tab : tabs) tab.googleAccount = resolve(tab);
    return tabs;
}

std::optional<GoogleAccount> GoogleAccountBook::resolve(const BrowserTab& tab) const {
    auto account = evidence(tab);
    if (!account || (account->address && account->slot)) return account;
    auto key = profileKey(tab.browser, tab.profile);
    if (account->address) {
        // `find` is used because a lookup must not add an empty entry for a profile that has none,
        // as indexing would.
        if (auto slots = slotByAddress.find(key); slots != slotByAddress.end()) {
            if (auto slot = slots->second.find(*account->address); slot != slots->second.end()) account->slot = slot->second;
        }
    } else {
        if (auto addresses = addressBySlot.find(key); addresses != addressBySlot.end()) {
            if (auto address = addresses->second.find(*account->slot); address != addresses->second.end()) {
                account->address = address->second;
            }
        }
    }
    return account;
}

std::vector<std::int64_t> GoogleAccountBook::knownSlots(const BrowserKind& browser,
                                                        const std::optional<Profile>& profile) const {
    auto key = profileKey(browser, profile);
    std::set<std::int64_t> slots;
    if (auto seen = seenSlots.find(key); seen != seenSlots.end()) slots = seen->second;
    if (auto addresses = addressBySlot.find(key); addresses != addressBySlot.end()) {
        for (const auto& [slot, address] : addresses->second) slots.insert(slot);
    }
    return {slots.begin(), slots.end()};
}

}  // namespace norvale
