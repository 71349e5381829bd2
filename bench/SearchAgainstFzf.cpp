// The panel's search as a whole process, against `fzf --filter` (Debian's fzf) on the same input, timed
// in the same run, pair by pair: read a list of tabs, index it, score every tab with the query, rank and
// print the matches, best first. 10,000 and 100,000 tabs, one line each ("title<TAB>address"), of the
// titles and addresses real browsing leaves open; the queries a person types, one to three words.
//
// Reported: each side's wall time for one search and the ratio ours / fzf's (the target is at most 0.5).
// Run as `bench_SearchAgainstFzf --filter QUERY FILE`, the program is the search alone, which is what
// the benchmark times; that form also serves a timing tool run from outside.

#include "Model/ParallelScores.h"
#include "Model/SearchIndex.h"
#include "Runtime/ShardedWork.h"
#include "Runtime/TestLoop.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace norvale {
namespace {

const BrowserKind kChrome{"com.google.Chrome", "Chrome", "Google/Chrome", BrowserKind::Family::chromium, "Google Chrome"};

// The search: the lines of FILE that match QUERY, best first, on the standard output. The file is mapped,
// not copied, and the process ends once the lines are written, without taking its lists apart one by one.
int filter(const char* typed, const char* path) {
    const int descriptor = ::open(path, O_RDONLY);
    if (descriptor < 0) return 1;
    struct stat facts{};
    const bool known = ::fstat(descriptor, &facts) == 0;
    const auto size = known ? std::size_t(facts.st_size) : 0;
    void* mapped = size == 0 ? nullptr : ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, descriptor, 0);
    ::close(descriptor);
    if (!known || mapped == MAP_FAILED) return 1;
    const std::string_view text(static_cast<const char*>(mapped), size);

    TestLoop loop;
    loop.runBackgroundOnThreads();
    std::vector<std::string_view> lines;
    lines.reserve(size / 64 + 1);
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        if (end > at) lines.emplace_back(text.data() + at, end - at);
        at = end + 1;
    }
    // The tabs are made side by side, each at its line's place: a list of 100,000 tabs is tens of
    // megabytes to write.
    TabSnapshot snapshot;
    snapshot.tabs.resize(lines.size());
    ShardedWork::run(lines.size(), ParallelScores::kShardSize, queues::searchShards, [&](std::size_t, std::size_t from, std::size_t to) {
        for (std::size_t position = from; position < to; ++position) {
            const std::string_view line = lines[position];
            const std::size_t split = line.find('\t');
            BrowserTab& tab = snapshot.tabs[position];
            tab.browser = kChrome;
            tab.windowID = 1;
            tab.index = std::int64_t(position) + 1;
            tab.title.assign(line.substr(0, split));
            if (split != std::string_view::npos) tab.url.assign(line.substr(split + 1));
        }
    });
    const SearchIndex index(std::make_shared<const TabSnapshot>(std::move(snapshot)));
    const SearchQuery query(typed);
    const auto scores = ParallelScores::of(query, index.entries());
    std::vector<std::uint32_t> order;
    std::size_t bytes = 0;
    for (std::size_t position = 0; position < scores.size(); ++position) {
        if (!scores[position]) continue;
        order.push_back(std::uint32_t(position));
        bytes += lines[position].size() + 1;
    }
    std::ranges::stable_sort(order, [&](std::uint32_t a, std::uint32_t b) { return *scores[a] > *scores[b]; });
    std::string out;
    out.reserve(bytes);
    for (std::uint32_t position : order) {
        out += lines[position];
        out += '\n';
    }
    const bool written = std::fwrite(out.data(), 1, out.size(), stdout) == out.size() && std::fflush(stdout) == 0;
    std::_Exit(written ? 0 : 1);
}

constexpr std::array<std::string_view, 24> kWords{
    "cache", "render", "window", "search", "history", "profile", "layout", "thread", "parser", "socket", "review", "release",
    "deploy", "state", "index", "query", "memory", "crash", "button", "panel", "switch", "unicode", "folding", "budget"};
constexpr std::array<std::string_view, 8> kForeign{"Straße – Wikipedia", "Café de Flore — Wikipédia", "東京 ニュース",
                                                   "Überblick der Änderungen", "Ελληνικά κείμενα", "Новости — Яндекс",
                                                   "한국어 위키백과", "Crème brûlée à la maison"};
constexpr std::array<std::string_view, 6> kHosts{"github.com", "stackoverflow.com", "docs.google.com", "www.youtube.com",
                                                 "developer.mozilla.org", "mail.example.com"};

// The benchmark's list of tabs, removed when the process ends.
struct TabFile {
    explicit TabFile(int count)
        : path((std::filesystem::temp_directory_path() / fmt::format("norvale-bench-fzf-{}-{}.txt", ::getpid(), count)).string()) {
        std::mt19937 random(20261228);
        auto word = [&] { return kWords[random() % kWords.size()]; };
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        for (int serial = 0; serial < count; ++serial) {
            std::string title = random() % 3 == 0 ? fmt::format("{} {}", kForeign[random() % kForeign.size()], serial)
                                                  : fmt::format("{} {} {} — issue #{}", word(), word(), word(), serial);
            out << title << '\t'
                << fmt::format("https://{}/{}/{}/{}?tab={}", kHosts[random() % kHosts.size()], word(), word(), serial, serial % 7)
                << '\n';
        }
    }
    ~TabFile() {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
    TabFile(const TabFile&) = delete;
    TabFile& operator=(const TabFile&) = delete;

    std::string path;
};

// Runs the program with its standard input from `input` (when given) and its output thrown away; the
// wall seconds it took, negative when it could not be run.
double run(const std::vector<std::string>& arguments, const std::string& input) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (!input.empty()) posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input.c_str(), O_RDONLY, 0);
    std::vector<char*> argv;
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string& self() {
    static std::string path;
    return path;
}

void BM_SearchAgainstFzf(benchmark::State& state) {
    const TabFile file(int(state.range(0)));
    constexpr std::array<const char*, 4> queries{"rev", "cache render", "strasse wiki", "dpl issue 9"};
    double ours = 0, theirs = 0;
    std::size_t next = 0;
    for (auto _ : state) {
        const char* query = queries[next++ % queries.size()];
        const double other = run({"fzf", "--filter", query}, file.path);
        if (other < 0) return state.SkipWithError("fzf can't be run (Debian's package fzf)");
        const double mine = run({self(), "--filter", query, file.path}, "");
        if (mine < 0) return state.SkipWithError("the search didn't run");
        state.SetIterationTime(mine);
        ours += mine;
        theirs += other;
    }
    const double runs = double(state.iterations());
    state.counters["tabs"] = double(state.range(0));
    state.counters["ours_ms"] = ours * 1e3 / runs;
    state.counters["fzf_ms"] = theirs * 1e3 / runs;
    state.counters["ratio"] = ours / theirs;
}
BENCHMARK(BM_SearchAgainstFzf)->ArgName("tabs")->Arg(10000)->Arg(100000)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace norvale

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--filter") == 0) return norvale::filter(argv[2], argv[3]);
    norvale::self() = std::filesystem::canonical("/proc/self/exe").string();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
