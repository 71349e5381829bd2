/*
 * Pins down the built-in browser table row by row and checks how registrations are laid over it.
 * `known` and `isKnown` are static and cover the built-in rows only, while `all` and `kind` belong
 * to a registry object and include what was registered with it. Each test makes its own registry,
 * so it starts from the 38 built-in rows. An identifier decides whether a registration replaces a
 * row in place or is added at the end.
 */
#include "Tab/BrowserRegistry.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

namespace norvale {
namespace {

using Family = BrowserKind::Family;

// A built-in row together with its index, since the order of the table is checked as well as its
// content.
struct RowCase {
    std::size_t position;
    BrowserKind kind;
};

class BuiltInRow : public testing::TestWithParam<RowCase> {};

// `ASSERT_LT` ends the test before the table is indexed, so a table that is too short gives a
// failure and not a read past its end.
TEST_P(BuiltInRow, HoldsAllFiveFieldsAtItsPosition) {
    const auto& row = GetParam();
    ASSERT_LT(row.position, BrowserRegistry::known().size());
    EXPECT_EQ(BrowserRegistry::known()[row.position], row.kind);
}

// Positions run from 0 to 37 without a gap. Inserting or moving a built-in row shifts the
// positions after it and also affects the tests below, which rely on Safari at 25 and on the
// totals 38, 40 and 238. Only the identifier is unique: rows 29 to 31 share "Firefox" as their
// third field. That field is empty for the `webkit` rows, and the last field is empty for those
// and for Arc.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, BuiltInRow,
    testing::Values(
        RowCase{0, {"com.google.Chrome", "Chrome", "Google/Chrome", Family::chromium, "Google Chrome"}},
        RowCase{1, {"com.google.Chrome.beta", "Chrome Beta", "Google/Chrome Beta", Family::chromium, "Google Chrome Beta"}},
        RowCase{2, {"com.google.Chrome.dev", "Chrome Dev", "Google/Chrome Dev", Family::chromium, "Google Chrome Dev"}},
        RowCase{3, {"com.google.Chrome.canary", "Chrome Canary", "Google/Chrome Canary", Family::chromium,
                    "Google Chrome Canary"}},
        RowCase{4, {"com.brave.Browser", "Brave", "BraveSoftware/Brave-Browser", Family::chromium, "Brave"}},
        RowCase{5, {"com.brave.Browser.beta", "Brave Beta", "BraveSoftware/Brave-Browser-Beta", Family::chromium,
                    "Brave Beta"}},
        RowCase{6, {"com.brave.Browser.nightly", "Brave Nightly", "BraveSoftware/Brave-Browser-Nightly",
                    Family::chromium, "Brave Nightly"}},
        RowCase{7, {"com.microsoft.edgemac", "Edge", "Microsoft Edge", Family::chromium, "Microsoft Edge"}},
        RowCase{8, {"com.microsoft.edgemac.Beta", "Edge Beta", "Microsoft Edge Beta", Family::chromium,
                    "Microsoft Edge Beta"}},
        RowCase{9, {"com.microsoft.edgemac.Dev", "Edge Dev", "Microsoft Edge Dev", Family::chromium, "Microsoft Edge Dev"}},
        RowCase{10, {"com.microsoft.edgemac.Canary", "Edge Canary", "Microsoft Edge Canary", Family::chromium,
                     "Microsoft Edge Canary"}},
        RowCase{11, {"com.vivaldi.Vivaldi", "Vivaldi", "Vivaldi", Family::chromium, "Vivaldi"}},
        RowCase{12, {"com.vivaldi.Vivaldi.snapshot", "Vivaldi Snapshot", "Vivaldi Snapshot", Family::chromium,
                     "Vivaldi Snapshot"}},
        RowCase{13, {"org.chromium.Chromium", "Chromium", "Chromium", Family::chromium, "Chromium"}},
        RowCase{14, {"company.thebrowser.dia", "Dia", "Dia", Family::chromium, "Dia"}},
        RowCase{15, {"ai.perplexity.comet", "Comet", "Comet", Family::chromium, "Comet"}},
        RowCase{16, {"net.imput.helium", "Helium", "net.imput.helium", Family::chromium, "Helium"}},
        RowCase{17, {"com.operasoftware.Opera", "Opera", "com.operasoftware.Opera", Family::chromium, "Opera"}},
        RowCase{18, {"com.operasoftware.OperaGX", "Opera GX", "com.operasoftware.OperaGX", Family::chromium, "Opera GX"}},
        RowCase{19, {"org.chromium.Thorium", "Thorium", "Thorium", Family::chromium, "Thorium"}},
        RowCase{20, {"ru.yandex.desktop.yandex-browser", "Yandex", "Yandex/YandexBrowser", Family::chromium,
                     "Yandex Browser"}},
        RowCase{21, {"com.pushplaylabs.sidekick", "Sidekick", "Sidekick", Family::chromium, "Sidekick"}},
        RowCase{22, {"com.bookry.wavebox", "Wavebox", "WaveboxApp", Family::chromium, "Wavebox"}},
        RowCase{23, {"io.island.Island", "Island", "Island", Family::chromium, "Island"}},
        RowCase{24, {"company.thebrowser.Browser", "Arc", "Arc", Family::arc, std::nullopt}},
        RowCase{25, {"com.apple.Safari", "Safari", std::nullopt, Family::webkit, std::nullopt}},
        RowCase{26, {"com.apple.SafariTechnologyPreview", "Safari Technology Preview", std::nullopt, Family::webkit,
                     std::nullopt}},
        RowCase{27, {"com.kagi.kagimacOS", "Orion", std::nullopt, Family::webkit, std::nullopt}},
        RowCase{28, {"com.officecommun.search", "Search", std::nullopt, Family::webkit, std::nullopt}},
        RowCase{29, {"org.mozilla.firefox", "Firefox", "Firefox", Family::firefox, "Mozilla Firefox"}},
        RowCase{30, {"org.mozilla.firefoxdeveloperedition", "Firefox Developer Edition", "Firefox", Family::firefox,
                     "Firefox Developer Edition"}},
        RowCase{31, {"org.mozilla.nightly", "Firefox Nightly", "Firefox", Family::firefox, "Firefox Nightly"}},
        RowCase{32, {"app.zen-browser.zen", "Zen", "zen", Family::firefox, "Zen Browser"}},
        RowCase{33, {"org.mozilla.librewolf", "LibreWolf", "LibreWolf", Family::firefox, "LibreWolf"}},
        RowCase{34, {"org.mozilla.floorp", "Floorp", "Floorp", Family::firefox, "Floorp"}},
        RowCase{35, {"net.waterfox.waterfox", "Waterfox", "Waterfox", Family::firefox, "Waterfox"}},
        RowCase{36, {"net.mullvad.mullvadbrowser", "Mullvad Browser", "Mullvad Browser", Family::firefox,
                     "Mullvad Browser"}},
        RowCase{37, {"org.torproject.torbrowser", "Tor Browser", "TorBrowser-Data/Browser", Family::firefox,
                     "Tor Browser"}}));

TEST(BrowserRegistry, HoldsThirtyEightBuiltInRowsWithUniqueIdentifiers) {
    auto known = BrowserRegistry::known();
    EXPECT_EQ(known.size(), 38u);
    // The set drops repeated identifiers, so its size equals the table's only if there are none. A
    // repeat would make a lookup by identifier ambiguous.
    std::set<std::string> identifiers;
    for (const auto& kind : known) identifiers.insert(kind.bundleID);
    EXPECT_EQ(identifiers.size(), known.size());
}

TEST(BrowserRegistry, WithNothingRegisteredAllIsTheBuiltInRows) {
    BrowserRegistry registry;
    auto all = registry.all();
    auto known = BrowserRegistry::known();
    // This form of `std::equal` takes both ends, so a difference in length fails too, and the two
    // sides need not be the same container type.
    EXPECT_TRUE(std::equal(all.begin(), all.end(), known.begin(), known.end()));
}

// Two kinds whose identifiers are not in the built-in table, so registering them adds rows.
const BrowserKind kNewBrowser{"com.example.Browser", "Example", std::nullopt, Family::webkit, "Example"};
const BrowserKind kOtherBrowser{"org.example.Other", "Other", std::nullopt, Family::windows, "Other"};

TEST(BrowserRegistry, RegisteringABuiltInIdentifierReplacesItsRowInPlace) {
    BrowserRegistry registry;
    // A copy of the row: changing its family has no effect on the registry until it is registered
    // below. The lookup is dereferenced unchecked, which relies on Safari being built in.
    auto safari = *registry.kind("com.apple.Safari");
    safari.family = Family::chromium;
    registry.registerKind(safari);

    EXPECT_EQ(registry.kind("com.apple.Safari"), safari);
    auto all = registry.all();
    // Still 38, so the changed row took the place of the old one and was not added behind it.
    ASSERT_EQ(all.size(), 38u);
    EXPECT_EQ(all[25], safari);
    // Replacing a built-in row for one registry doesn't stop its identifier from being a known
    // one.
    EXPECT_TRUE(BrowserRegistry::isKnown("com.apple.Safari"));
}

TEST(BrowserRegistry, NewBrowsersFollowTheBuiltInRowsInRegistrationOrder) {
    BrowserRegistry registry;
    // Registered in the reverse of alphabetical order: "org.example.Other" before
    // "com.example.Browser". A registry that sorted by identifier would swap the last two rows and
    // fail.
    registry.registerKind(kOtherBrowser);
    registry.registerKind(kNewBrowser);
    auto all = registry.all();
    ASSERT_EQ(all.size(), 40u);
    EXPECT_EQ(all[38], kOtherBrowser);
    EXPECT_EQ(all[39], kNewBrowser);
}

TEST(BrowserRegistry, RegisteringAgainReplacesInPlaceWithoutRepeating) {
    BrowserRegistry registry;
    registry.registerKind(kNewBrowser);
    registry.registerKind(kOtherBrowser);
    auto changed = kNewBrowser;
    changed.family = Family::chromium;
    // The third registration repeats the first identifier, so the total is 38 + 2 = 40, not 41.
    // The changed kind keeps place 38 and does not move behind the other browser.
    registry.registerKind(changed);

    auto all = registry.all();
    ASSERT_EQ(all.size(), 40u);
    EXPECT_EQ(all[38], changed);
    EXPECT_EQ(all[39], kOtherBrowser);
    // The lookup must return the newer kind as well, so that it and the list can't disagree.
    EXPECT_EQ(registry.kind(kNewBrowser.bundleID), changed);
}

TEST(BrowserRegistry, RegisteredKindsDoNotMakeAnIdentifierKnown) {
    BrowserRegistry registry;
    registry.registerKind(kNewBrowser);
    // `isKnown` takes no registry object and so can't see registrations; `kind` is the one to ask
    // for those.
    EXPECT_FALSE(BrowserRegistry::isKnown(kNewBrowser.bundleID));
    EXPECT_TRUE(BrowserRegistry::isKnown("org.torproject.torbrowser"));
}

// An empty `name` means that the lookup must find nothing.
struct LookupCase {
    const char* bundleID;
    std::optional<const char*> name;
};

class RegistryLookup : public testing::TestWithParam<LookupCase> {};

TEST_P(RegistryLookup, FindsBuiltInRowsByExactIdentifier) {
    BrowserRegistry registry;
    auto kind = registry.kind(GetParam().bundleID);
    // For a missing browser both ways of asking have to agree, and the return keeps the checks
    // below from dereferencing an empty result.
    if (!GetParam().name) {
        EXPECT_EQ(kind, std::nullopt);
        EXPECT_FALSE(BrowserRegistry::isKnown(GetParam().bundleID));
        return;
    }
    ASSERT_TRUE(kind.has_value());
    EXPECT_EQ(kind->name, *GetParam().name);
}

// Identifiers are compared exactly, including case: "com.google.Chrome" is found, but
// "com.google.chrome" is not. An empty identifier is an ordinary miss.
INSTANTIATE_TEST_SUITE_P(Cases, RegistryLookup,
                         testing::Values(LookupCase{"com.google.Chrome", "Chrome"},
                                         LookupCase{"org.torproject.torbrowser", "Tor Browser"},
                                         LookupCase{"com.google.chrome", std::nullopt},
                                         LookupCase{"COM.APPLE.SAFARI", std::nullopt},
                                         LookupCase{"com.example.Unknown", std::nullopt},
                                         LookupCase{"", std::nullopt}));

TEST(BrowserRegistry, RegistersAndListsFromSeveralThreadsAtOnce) {
    BrowserRegistry registry;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // `t` is captured by value because the loop changes it while the threads run. The registry
        // is captured by reference, as all threads have to work on the same one.
        threads.emplace_back([&registry, t] {
            for (int i = 0; i < 50; ++i) {
                // Thread and round are both part of the identifier, from "com.example.b0-0" to
                // "com.example.b3-49", so no registration replaces another and the final total is
                // predictable.
                registry.registerKind(BrowserKind{fmt::format("com.example.b{}-{}", t, i), "B", std::nullopt,
                                                  Family::windows, std::nullopt});
                (void)registry.all();
            }
        });
    }
    // All threads must be joined before the count is taken and before the registry they refer to
    // is destroyed; destroying a thread that is still joinable would also end the program.
    for (auto& thread : threads) thread.join();
    // Four threads with 50 registrations each add 200 rows to the 38 built-in ones. A lower total
    // would mean that a registration was lost between threads.
    EXPECT_EQ(registry.all().size(), 38u + 200u);
}

}  // namespace
}  // namespace norvale
