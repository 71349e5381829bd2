// The account cycle's look-ups against the rule they stand for: which accounts contain a tab
// (`Account::contains`), and, for each candidate in cycle order, the first recent tab it holds on a host.

#include "Model/AccountCycle.h"

#include "Model/SearchIndex.h"
#include "Tab/BrowserRegistry.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <random>

namespace norvale {
namespace {

// Compares AccountCycle's two look-ups with plain loops over the same accounts and tabs, in 300
// rounds of random data. Each round draws a cycle of accounts and twelve tabs, indexes the tabs,
// then checks `holding` for each tab and `firstOnHost` for each host. The values come from small
// pools, so repeated accounts and near misses come up often. One generator with a fixed seed feeds
// all draws, so adding, dropping or moving a `pick` changes everything drawn after it.
TEST(AccountCycle, HoldsExactlyWhatTheAccountsContainAndFindsTheFirstCandidatesTab) {
    const BrowserKind chrome = *BrowserRegistry::shared().kind("com.google.Chrome");
    const BrowserKind safari = *BrowserRegistry::shared().kind("com.apple.Safari");
    // The empty folder leaves "Guest" to be told apart by its name. These Chrome profiles are also
    // paired with Safari below, so browser and profile have to match separately.
    const std::vector<std::optional<Profile>> profiles{
        std::nullopt, Profile{"com.google.Chrome", "Default", "Work", std::nullopt},
        Profile{"com.google.Chrome", "Profile 1", "Home", std::nullopt},
        Profile{"com.google.Chrome", "", "Guest", std::nullopt}};
    const std::vector<std::string> hosts{"mail.google.com", "news.example.com", "docs.example.org"};
    std::mt19937 random(20261228);
    // A plain remainder gives the same draws with any standard library, which
    // std::uniform_int_distribution does not promise. `count` must not be 0.
    auto pick = [&](std::size_t count) { return std::size_t(random() % count); };
    auto google = [&]() -> std::optional<GoogleAccount> {
        switch (pick(4)) {
        case 0: return std::nullopt;
        case 1: return GoogleAccount{.address = fmt::format("p{}@x.com", pick(3)), .slot = std::nullopt};
        case 2: return GoogleAccount{.address = std::nullopt, .slot = std::int64_t(pick(3))};
        default: return GoogleAccount{.address = fmt::format("p{}@x.com", pick(3)), .slot = std::int64_t(pick(3))};
        }
    };
    for (int round = 0; round < 300; ++round) {
        std::vector<Account> cycle;
        // The size is drawn once, from 1 to 8. It is never 0, which `pick(cycle.size())` below
        // relies on.
        for (std::size_t count = 1 + pick(8); cycle.size() < count;) {
            cycle.push_back(Account{pick(5) == 0 ? safari : chrome, profiles[pick(profiles.size())], google()});
        }
        std::vector<BrowserTab> tabs;
        for (int serial = 0; serial < 12; ++serial) {
            tabs.push_back(BrowserTab{.browser = pick(5) == 0 ? safari : chrome, .windowID = 1,
                                      .tabID = std::to_string(serial), .index = serial + 1, .title = "t",
                                      .url = "https://" + hosts[pick(hosts.size())] + "/", .isPrivate = pick(8) == 0,
                                      .profile = profiles[pick(profiles.size())], .googleAccount = google()});
        }
        const SearchIndex index(std::make_shared<const TabSnapshot>(TabSnapshot{.tabs = tabs}));
        const AccountCycle accounts(cycle, index.entries());
        for (const BrowserTab& tab : tabs) {
            std::vector<std::size_t> expected;
            for (std::size_t position = 0; position < cycle.size(); ++position)
                if (cycle[position].contains(tab)) expected.push_back(position);
            ASSERT_EQ(accounts.holding(tab), expected) << round;
        }
        // The start may equal the cycle's size, which wraps round to 0. With four accounts, start
        // 3 and left 0, the positions tried are 3, 1 and 2.
        const std::size_t start = pick(cycle.size() + 1);
        const std::size_t left = pick(cycle.size());
        auto excluded = [&](std::size_t position) { return position == left; };
        for (const std::string& host : hosts) {
            const BrowserTab* expected = nullptr;
            // The order of the accounts outranks that of the tabs: a later account is asked only
            // when no entry on this host belongs to an earlier one.
            for (std::size_t i = 0; i < cycle.size() && !expected; ++i) {
                const std::size_t position = (start + i) % cycle.size();
                if (excluded(position)) continue;
                for (const Searchable& entry : index.entries()) {
                    if (entry.tab().host() == host && cycle[position].contains(entry.tab())) {
                        expected = &entry.tab();
                        break;
                    }
                }
            }
            // Pointers are compared, so the answer has to be the index's own tab, not an equal
            // copy. Null is expected when no account but the excluded one holds a tab on the host.
            ASSERT_EQ(accounts.firstOnHost(host, start, excluded), expected) << round << " " << host;
        }
    }
}

}  // namespace
}  // namespace norvale
