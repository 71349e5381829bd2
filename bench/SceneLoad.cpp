// Loading a scene, as a staged run does before the program starts: the simulated Mac put together from
// the scene's JSON, with every browser's windows and tabs on the desktop and every file the browsers keep
// written (Chromium's favicon databases, Firefox's session files). The cost should grow with the tabs
// alone, so the curve over 1,000 and 10,000 tabs is fitted.
//
// The tabs are dealt evenly over four browsers, one of each family the program reads from its files or
// its scripting (Chrome with two profiles, Firefox, Safari, Arc), in windows of 50 tabs, over 40 sites.

#include "Platform/Sim/SimMac.h"
#include "Runtime/TestLoop.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unistd.h>

namespace norvale {
namespace {

using nlohmann::json;

constexpr int kTabsPerWindow = 50;

json windowsOf(int tabs, int browser, const std::function<void(json&, int window)>& mark) {
    json windows = json::array();
    for (int first = 0; first < tabs; first += kTabsPerWindow) {
        json strip = json::array();
        for (int tab = first; tab < std::min(tabs, first + kTabsPerWindow); ++tab) {
            strip.push_back({{"title", fmt::format("Page {} of browser {}", tab, browser)},
                             {"url", fmt::format("https://site{}.example/pages/{}", tab % 40, tab)}});
        }
        strip.back()["active"] = true;
        json window{{"tabs", std::move(strip)}};
        mark(window, first / kTabsPerWindow);
        windows.push_back(std::move(window));
    }
    return windows;
}

json sceneWith(int tabs) {
    const int each = tabs / 4;
    auto none = [](json&, int) {};
    json chrome{{"family", "chromium"},
                {"bundleIdentifier", "com.google.Chrome"},
                {"windows", windowsOf(each, 0, [](json& window, int at) { window["profile"] = at % 2 ? "Work" : "Me"; })}};
    json firefox{{"family", "firefox"}, {"bundleIdentifier", "org.mozilla.firefox"}, {"profiles", {"default-release"}},
                 {"windows", windowsOf(each, 1, none)}};
    json safari{{"family", "webkit"}, {"bundleIdentifier", "com.apple.Safari"}, {"windows", windowsOf(each, 2, none)}};
    json arc{{"family", "arc"}, {"bundleIdentifier", "company.thebrowser.Browser"},
             {"windows", windowsOf(tabs - 3 * each, 3, [](json& window, int at) { window["space"] = fmt::format("Space {}", at % 3); })}};
    const std::string localState =
        R"({"profile": {"info_cache": {"Default": {"name": "Me"}, "Profile 1": {"name": "Work"}}}})";
    return json{{"screens", {{{"frame", {0, 0, 1512, 982}}, {"scale", 2}}}},
                {"files", {{{"path", "Library/Application Support/Google/Chrome/Local State"}, {"text", localState}}}},
                {"browsers", {chrome, firefox, safari, arc}}};
}

void BM_SceneLoad(benchmark::State& state) {
    const int tabs = static_cast<int>(state.range(0));
    const json scene = sceneWith(tabs);
    const auto home = std::filesystem::temp_directory_path() / fmt::format("norvale-bench-scene-{}", ::getpid());
    TestLoop loop;
    for (auto _ : state) {
        state.PauseTiming();
        std::error_code error;
        std::filesystem::remove_all(home, error);
        std::optional<sim::SimMac> mac(std::in_place, home);
        mac->install();
        state.ResumeTiming();
        auto loaded = mac->loadScene(scene);
        state.PauseTiming();
        if (!loaded) {
            state.SkipWithError(loaded.error().message.c_str());
            break;
        }
        loop.runUntilIdle();
        mac.reset();
        state.ResumeTiming();
    }
    std::error_code error;
    std::filesystem::remove_all(home, error);
    state.counters["tabs"] = tabs;
    state.SetComplexityN(tabs);
}
BENCHMARK(BM_SceneLoad)->ArgName("tabs")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
}  // namespace norvale
