// Scoring on several threads gives the scores, and so the ranking, that one thread gives.

#include "Model/ParallelScores.h"

#include "Model/SearchIndex.h"
#include "Runtime/TestLoop.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace norvale {
namespace {

const BrowserKind kChrome{"com.google.Chrome", "Chrome", "Google/Chrome", BrowserKind::Family::chromium, "Google Chrome"};

// The generator starts from a fixed seed, so repeated calls with one count give equal tabs.
// Windows hold ten tabs each: serial 23 lands in window 2 at index 4. The serial in title and
// address keeps tabs distinct even when the random words repeat.
std::vector<BrowserTab> tabs(int count) {
    constexpr std::array<const char*, 10> words{"review", "render", "Straße", "Café", "東京", "socket",
                                                "release", "budget", "Новости", "cache"};
    std::mt19937 random(20261228);
    std::vector<BrowserTab> made;
    for (int serial = 0; serial < count; ++serial) {
        made.push_back(BrowserTab{.browser = kChrome, .windowID = serial / 10, .tabID = std::to_string(serial),
                                  .index = serial % 10 + 1,
                                  .title = fmt::format("{} {} {}", words[random() % 10], words[random() % 10], serial),
                                  .url = fmt::format("https://site{}.example/{}/{}", random() % 50, words[random() % 10], serial)});
    }
    return made;
}

// The order a ranked list shows: higher scores first, equal scores in list order.
std::vector<std::size_t> ranking(const std::vector<std::optional<double>>& scores) {
    std::vector<std::size_t> order;
    for (std::size_t position = 0; position < scores.size(); ++position)
        if (scores[position]) order.push_back(position);
    // The positions start out ascending and a stable sort leaves equal scores that way: scores {5,
    // none, 9, 5} rank as 2, 0, 3. Positions without a score were left out above, so both
    // dereferences find a value.
    std::ranges::stable_sort(order, [&](std::size_t a, std::size_t b) { return *scores[a] > *scores[b]; });
    return order;
}

TEST(ParallelScores, SeveralThreadsRankAsOneDoes) {
    TestLoop loop;
    loop.runBackgroundOnThreads();
    const SearchIndex index(std::make_shared<const TabSnapshot>(TabSnapshot{.tabs = tabs(20000)}));
    for (const char* typed : {"rev", "strasse", "東京 cache", "rdr", "site7 budget", "nothing-matches", "e"}) {
        SCOPED_TRACE(typed);
        const SearchQuery query(typed);
        std::vector<std::optional<double>> alone;
        // The reference result is a plain loop on this thread, one optional per entry in index
        // order, so it can be compared position by position with the shared result.
        for (const Searchable& entry : index.entries()) alone.push_back(query.score(entry));
        // With 20000 entries, 1000 splits them evenly into 20 shards, while 4999 leaves a fifth
        // shard of just 4 entries. Neither the even split nor the short tail may change a score.
        for (std::size_t shardSize : {std::size_t(1000), std::size_t(4999), ParallelScores::kShardSize}) {
            const auto shared = ParallelScores::of(query, index.entries(), shardSize);
            EXPECT_EQ(shared, alone);
            EXPECT_EQ(ranking(shared), ranking(alone));
        }
    }
}

// An index folded on several threads holds what one thread folds.
TEST(ParallelScores, AnIndexFoldedOnSeveralThreadsHoldsWhatOneFolds) {
    const auto snapshot = std::make_shared<const TabSnapshot>(TabSnapshot{.tabs = tabs(20000)});
    TestLoop loop;
    loop.runBackgroundOnThreads();
    // Stays empty until the thread below fills it. The join there ends the thread before this one
    // reads the index.
    std::optional<SearchIndex> alone;
    // Off the main loop an index is folded on the calling thread alone.
    std::thread([&] { alone.emplace(snapshot); }).join();
    const SearchIndex shared(snapshot);
    // A size mismatch has to stop the test here, because the loop below uses one position for both
    // lists.
    ASSERT_EQ(shared.entries().size(), alone->entries().size());
    // Copies the map so that contents are compared. A map that is absent and one with no elements
    // both become an empty vector, so the comparison does not tell them apart.
    auto mapOf = [](CharacterMapView map) {
        return map ? std::vector<std::uint32_t>(map->begin(), map->end()) : std::vector<std::uint32_t>{};
    };
    for (std::size_t position = 0; position < shared.entries().size(); ++position) {
        const Searchable& a = shared.entries()[position];
        const Searchable& b = alone->entries()[position];
        // Compares addresses, not contents: both indexes were built from one snapshot, so entries
        // at the same position must refer to the same tab object.
        ASSERT_EQ(&a.tab(), &b.tab());
        ASSERT_EQ(a.title(), b.title());
        ASSERT_EQ(a.host(), b.host());
        ASSERT_EQ(a.path(), b.path());
        ASSERT_EQ(a.profile(), b.profile());
        ASSERT_EQ(a.browser(), b.browser());
        ASSERT_EQ(mapOf(a.titleMap()), mapOf(b.titleMap()));
        ASSERT_EQ(mapOf(a.hostMap()), mapOf(b.hostMap()));
        ASSERT_EQ(a.mask, b.mask);
    }
}

}  // namespace
}  // namespace norvale
