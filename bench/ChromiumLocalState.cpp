// Local State of a browser with many profiles: what one reading costs (parsing and indexing the title
// names, off the main loop), and what finding a window's profile by its title costs afterwards, once per
// window of every listing. The second should not grow with the profiles.

#include "Browsers/ChromiumSource.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <string>

namespace norvale {
namespace {

std::string localStateText(int profiles) {
    nlohmann::json cache = nlohmann::json::object();
    for (int number = 1; number <= profiles; ++number) {
        cache[fmt::format("Profile {}", number)] = {{"name", fmt::format("Person {}", number)},
                                                    {"gaia_given_name", fmt::format("Given {}", number)},
                                                    {"gaia_name", fmt::format("Person {} Lee", number)}};
    }
    return nlohmann::json{{"profile", {{"info_cache", cache}}}}.dump();
}

void profileCounts(benchmark::internal::Benchmark* bench) {
    bench->ArgName("profiles");
    for (int profiles : {1000, 10000, 100000}) bench->Arg(profiles);
    bench->Unit(benchmark::kMillisecond);
}

void BM_ReadLocalState(benchmark::State& state) {
    const std::string text = localStateText(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(ChromiumSource::parseLocalState(text, "com.google.Chrome"));
}
BENCHMARK(BM_ReadLocalState)->Apply(profileCounts);

void BM_ProfileOfAWindowTitle(benchmark::State& state) {
    const int profiles = static_cast<int>(state.range(0));
    auto parsed = ChromiumSource::parseLocalState(localStateText(profiles), "com.google.Chrome");
    const std::string title = fmt::format("Quarterly plan - Google Chrome - Person {} Lee", profiles - 1);
    for (auto _ : state) benchmark::DoNotOptimize(ChromiumSource::profileDirectory(title, *parsed));
}
BENCHMARK(BM_ProfileOfAWindowTitle)->Apply(profileCounts)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace norvale
