// What the tab store and the panel work out from every new tab list: the marks of pages open more than
// once (on every publication of the tabs), the copies that closing duplicates would close, and the account
// cycle (on every rebuild of the panel's index), over 1,000 and 10,000 tabs in three profiles of one
// browser, where about one page in eight is open twice and one tab in four is signed in to one of three
// Google accounts.
//
// The tabs come from a fixed seed, so runs compare with each other.

#include "Model/Account.h"
#include "Model/TabStore.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <array>
#include <random>
#include <string>
#include <vector>

namespace norvale {
namespace {

const BrowserKind kChrome{"com.google.Chrome", "Chrome", "Google/Chrome", BrowserKind::Family::chromium, "Google Chrome"};
const std::array<Profile, 3> kProfiles{Profile{"com.google.Chrome", "Default", "Personal", std::nullopt},
                                       Profile{"com.google.Chrome", "Profile 1", "Work", std::nullopt},
                                       Profile{"com.google.Chrome", "Profile 2", "Travel", std::nullopt}};
const std::array<GoogleAccount, 3> kGoogle{GoogleAccount{"ann@example.com", 0}, GoogleAccount{"bob@example.com", 1},
                                           GoogleAccount{std::nullopt, 2}};

std::vector<BrowserTab> makeTabs(int count) {
    std::mt19937 random(7);
    std::vector<BrowserTab> tabs;
    tabs.reserve(static_cast<std::size_t>(count));
    for (int serial = 0; serial < count; ++serial) {
        // A page number drawn from a range a little smaller than the tab count gives some pages twice.
        const int page = static_cast<int>(random() % static_cast<unsigned>(count - count / 8));
        BrowserTab tab{.browser = kChrome,
                       .windowID = 1000 + serial / 20,
                       .tabID = std::to_string(serial),
                       .index = serial % 20 + 1,
                       .title = fmt::format("Page {}", page),
                       .url = fmt::format("https://site{}.example.com/articles/{}", page % 97, page),
                       .isActiveInWindow = serial % 20 == 0,
                       .windowOrder = serial / 20 + 1,
                       .profile = kProfiles[static_cast<std::size_t>(page) % kProfiles.size()]};
        if (random() % 4 == 0) tab.googleAccount = kGoogle[random() % kGoogle.size()];
        tabs.push_back(std::move(tab));
    }
    return tabs;
}

void tabCounts(benchmark::internal::Benchmark* benchmark) { benchmark->Arg(1000)->Arg(10000); }

void BM_DuplicateMarks(benchmark::State& state) {
    auto tabs = makeTabs(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(TabStore::duplicateIDs(tabs));
}
BENCHMARK(BM_DuplicateMarks)->Apply(tabCounts);

void BM_DuplicateCopies(benchmark::State& state) {
    auto tabs = makeTabs(static_cast<int>(state.range(0)));
    std::vector<std::string> recents;
    for (std::size_t i = 0; i < 200 && i < tabs.size(); ++i) recents.push_back(tabs[i * 3 % tabs.size()].recentKey());
    for (auto _ : state) benchmark::DoNotOptimize(TabStore::copies(tabs, recents));
}
BENCHMARK(BM_DuplicateCopies)->Apply(tabCounts);

void BM_AccountCycle(benchmark::State& state) {
    auto tabs = makeTabs(static_cast<int>(state.range(0)));
    const std::vector<BrowserKind> catalogue{kChrome};
    for (auto _ : state) benchmark::DoNotOptimize(Account::cycle(tabs, catalogue));
}
BENCHMARK(BM_AccountCycle)->Apply(tabCounts);

}  // namespace
}  // namespace norvale
