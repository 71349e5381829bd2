#pragma once

// The account cycle with what "Open in Next Account" asks of it, answered without walking every tab for
// every account. Made once per search index, it keeps for each tab its owner (browser and profile, an
// interned key, so no profile identity is spelt out again per comparison) and for each owner the cycle
// positions of its plain account and of its Google accounts by address and by slot. Which accounts hold
// a tab is then a few look-ups, and the most recently used tab on a host that a candidate holds is found
// over the tabs of that host alone.
//
//   cycle  [Work, Work·a@x, Work·b@x, Home]     tab of Work signed in as b@x  →  held by positions 0 and 2

#include "Model/Account.h"
#include "Model/FuzzyMatch.h"
#include "Tab/BrowserTab.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace norvale {

class AccountCycle {
public:
    AccountCycle() = default;
    // `recentFirst` must outlive the cycle: its tabs are pointed at, not copied.
    AccountCycle(std::vector<Account> accounts, std::span<const Searchable> recentFirst);

    const std::vector<Account>& accounts() const { return cycle; }

    // The positions of the accounts that contain the tab (`Account::contains`), ascending.
    std::vector<std::size_t> holding(const BrowserTab& tab) const;
    // Whether the accounts at the two positions have one id.
    bool sameID(std::size_t a, std::size_t b) const { return ids[a] == ids[b]; }
    // Of the recent-first tabs whose host is `host`: the one held by the candidate that comes first in the
    // cycle counted from `start`, the most recently used of that candidate's; candidates for which
    // `excluded` holds are passed over. None when no candidate holds a tab of the host.
    const BrowserTab* firstOnHost(std::string_view host, std::size_t start,
                                  const std::function<bool(std::size_t)>& excluded) const;

private:
    // The Google accounts of one browser and profile, by cycle position.
    struct Owner {
        BrowserKind browser;
        std::vector<std::size_t> plain;
        std::map<std::string, std::vector<std::size_t>, std::less<>> byAddress;
        std::map<std::int64_t, std::vector<std::size_t>> bySlot;           // every one with that slot
        std::map<std::int64_t, std::vector<std::size_t>> addresslessBySlot;  // those without an address
    };
    struct TabFacts {
        const BrowserTab* tab;
        std::optional<std::size_t> owner;  // none for a private tab or an owner no account has
    };

    std::optional<std::size_t> ownerOf(const BrowserKind& browser, const std::optional<Profile>& profile) const;
    std::optional<std::size_t> ownerOf(const BrowserTab& tab) const;
    void addHolders(const Owner& owner, const BrowserTab& tab, std::vector<std::size_t>& positions) const;

    std::vector<Account> cycle;
    std::vector<std::uint32_t> ids;  // interned `Account::id` per position
    std::vector<Owner> owners;
    // "<bundle id>|<profile id or nothing>" to the owners of that key (browsers equal in every field).
    std::unordered_map<std::string, std::vector<std::size_t>> ownerByKey;
    std::unordered_map<std::string, std::vector<TabFacts>> tabsByHost;  // recent first
};

}  // namespace norvale
