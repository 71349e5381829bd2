#include "Model/Account.h"

#include "Foundation/OutsideText.h"
#include "Foundation/Text.h"
#include "Tab/Hashing.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <unordered_set>

namespace norvale {
namespace {

// Both absent, or both present with one identity: Arc spaces and WebKit profiles have no folder, so the
// identity (which then carries the name) tells them apart where the folder alone would not.
bool sameProfile(const std::optional<Profile>& a, const std::optional<Profile>& b) {
    if (!a || !b) return !a && !b;
    return a->sameID(*b);
}

// The account's Google account against the tab's: an address decides when both have one; otherwise only
// equal slots match.
bool sameGoogle(const std::optional<GoogleAccount>& account, const std::optional<GoogleAccount>& tab) {
    if (!account) return true;
    if (!tab) return false;
    if (account->address && tab->address) return *account->address == *tab->address;
    return account->slot && tab->slot && *account->slot == *tab->slot;
}

// The id of the account of this browser and profile without a Google account.
std::string plainID(const BrowserKind& browser, const std::optional<Profile>& profile) {
    return Account{browser, profile, std::nullopt}.id();
}

}  // namespace

std::string Account::id() const {
    return browser.bundleID + "|" + (profile ? profile->id() : std::string()) + "|" + (google ? google->label() : std::string());
}

std::string Account::name() const {
    std::string shown = profile ? profile->name : browser.name;
    if (google) shown += " \u00B7 " + google->label();
    return shown;
}

std::string Account::label() const {
    std::string shown = text::label(profile ? profile->name : browser.name);
    if (google) shown += " \u00B7 " + text::label(google->label());
    return shown;
}

bool Account::contains(const BrowserTab& tab) const {
    if (tab.browser != browser || tab.isPrivate) return false;
    if (!sameProfile(tab.profile, profile)) return false;
    return sameGoogle(google, tab.googleAccount);
}

bool Account::contains(const BrowserWindow& window) const {
    if (window.browser != browser || window.isPrivate) return false;
    if (!sameProfile(window.profile, profile)) return false;
    if (!google) return true;
    return std::any_of(window.tabs.begin(), window.tabs.end(), [this](const BrowserTab& tab) { return contains(tab); });
}

bool Account::contains(const Pin& pin) const {
    if (pin.browser != browser.bundleID || google) return false;
    if (!profile) return !pin.profileName;
    if (pin.profileDirectory && !pin.profileDirectory->empty()) return *pin.profileDirectory == profile->directory;
    return pin.profileName && *pin.profileName == profile->name;
}

std::vector<Account> Account::chips(Sources sources, const std::vector<BrowserTab>& tabs) {
    std::vector<Account> result;
    std::unordered_set<std::string> ids;
    auto append = [&](const BrowserKind& browser, const std::optional<Profile>& profile) {
        Account chip{browser, profile, std::nullopt};
        ids.insert(chip.id());
        result.push_back(std::move(chip));
    };
    for (const auto& source : sources) {
        const BrowserKind& kind = source->kind();
        // The tabs' distinct profiles (none among them), in tab order: neighbouring tabs mostly share one,
        // so a profile's identity is spelt out once per run of its tabs, not once per tab.
        std::vector<const std::optional<Profile>*> open;
        std::unordered_set<std::string> openProfiles;
        for (const auto& tab : tabs) {
            if (tab.isPrivate || tab.browser != kind) continue;
            if (!open.empty() && *open.back() == tab.profile) continue;
            open.push_back(&tab.profile);
            if (tab.profile) openProfiles.insert(tab.profile->id());
        }
        for (const auto& profile : source->profiles())
            if (openProfiles.contains(profile.id())) append(kind, profile);
        for (const std::optional<Profile>* profile : open)
            if (!ids.contains(plainID(kind, *profile))) append(kind, *profile);
    }
    return result;
}

std::vector<Account> Account::cycle(const std::vector<BrowserTab>& tabs, const std::vector<BrowserKind>& catalogue) {
    std::vector<Account> base;
    std::unordered_set<std::string> seen;
    const BrowserTab* previous = nullptr;
    for (const auto& tab : tabs) {
        if (tab.isPrivate) continue;
        // A run of tabs of one browser and profile makes one account.
        if (previous && previous->browser == tab.browser && previous->profile == tab.profile) continue;
        previous = &tab;
        Account account{tab.browser, tab.profile, std::nullopt};
        if (seen.insert(account.id()).second) base.push_back(std::move(account));
    }

    std::map<std::string_view, std::size_t> position;
    for (std::size_t i = 0; i < catalogue.size(); ++i) position.try_emplace(catalogue[i].bundleID, i);
    // A browser the catalogue doesn't list sorts with the first browser of the catalogue.
    auto placeOf = [&](const Account& account) {
        auto found = position.find(account.browser.bundleID);
        return found == position.end() ? std::size_t{0} : found->second;
    };
    std::stable_sort(base.begin(), base.end(), [&](const Account& a, const Account& b) {
        auto placeA = placeOf(a), placeB = placeOf(b);
        if (placeA != placeB) return placeA < placeB;
        return text::finderCompare(a.name(), b.name()) == std::strong_ordering::less;
    });

    std::vector<Account> result;
    for (const auto& account : base) {
        result.push_back(account);
        // The first tab's Google account stands for its label.
        std::vector<std::pair<std::string, GoogleAccount>> labelled;
        for (const auto& tab : tabs) {
            if (!tab.googleAccount || !account.contains(tab)) continue;
            std::string label = tab.googleAccount->label();
            if (label.empty()) continue;
            bool known = std::any_of(labelled.begin(), labelled.end(), [&](const auto& entry) { return entry.first == label; });
            if (!known) labelled.emplace_back(std::move(label), *tab.googleAccount);
        }
        // A profile signed in to one Google account only stays one entry.
        if (labelled.size() < 2) continue;
        std::stable_sort(labelled.begin(), labelled.end(), [](const auto& a, const auto& b) {
            return text::plainCompare(a.first, b.first) == std::strong_ordering::less;
        });
        for (auto& [label, google] : labelled) result.push_back(Account{account.browser, account.profile, google});
    }
    return result;
}

std::vector<Account> Account::known(const std::vector<Account>& chips, Sources sources) {
    std::vector<Account> result = chips;
    std::unordered_set<std::string> ids;
    for (const auto& chip : chips) ids.insert(chip.id());
    for (const auto& source : sources) {
        const BrowserKind& kind = source->kind();
        for (const auto& profile : source->profiles()) {
            Account account{kind, profile, std::nullopt};
            if (ids.insert(account.id()).second) result.push_back(std::move(account));
        }
    }
    return result;
}

}  // namespace norvale

std::size_t std::hash<norvale::Account>::operator()(const norvale::Account& account) const noexcept {
    std::size_t seed = 0;
    norvale::detail::hashInto(seed, account.browser);
    norvale::detail::hashInto(seed, account.profile);
    norvale::detail::hashInto(seed, account.google);
    return seed;
}
