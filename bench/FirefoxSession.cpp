// Reading a large Firefox session the way the listing does (one read of the file, the JSON streamed into
// windows and tabs as the LZ4 block is decoded), against `lz4jsoncat FILE > /dev/null` (Debian's lz4json),
// which only decodes the same file and writes the JSON out, timed in the same run, pair by pair.
//
// The session is made to look like a long-lived one: 50,000 tabs in 200 windows, each tab with a back
// history of one to five pages (ids, document identifiers, referrer and principal blobs, scroll
// positions, serialised page state), favicons inline as data addresses or as links, some form data, and
// closed tabs with their own history in every window. About 110 MB of JSON, 40 MB compressed.
//
// Reported per run: the read's time, `lz4jsoncat`'s, their ratio in wall time and in processor time (the
// steadier figure on a busy machine), the decoded JSON's size and the peak memory the read added to the
// process, also as a multiple of the JSON's size.

#include "Browsers/FirefoxSource.h"
#include "Foundation/Files.h"
#include "Platform/Sim/FirefoxProfileFiles.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace norvale {
namespace {

constexpr int kTabs = 50000;
constexpr int kWindows = 200;
constexpr int kClosedTabsPerWindow = 10;

class SessionWriter {
public:
    std::string session() {
        std::string out;
        out.reserve(120u << 20);
        out += R"({"version":["sessionrestore",1],"windows":[)";
        int tab = 0;
        for (int window = 0; window < kWindows; ++window) {
            if (window > 0) out += ',';
            out += R"({"tabs":[)";
            const int count = kTabs / kWindows;
            for (int index = 0; index < count; ++index, ++tab) {
                if (index > 0) out += ',';
                tabJson(out, tab);
            }
            out += fmt::format(R"(],"selected":{},"_closedTabs":[)", pick(count) + 1);
            for (int closed = 0; closed < kClosedTabsPerWindow; ++closed) {
                if (closed > 0) out += ',';
                out += R"({"state":)";
                tabJson(out, kTabs + window * kClosedTabsPerWindow + closed);
                out += fmt::format(R"(,"title":"Closed page {}","image":null,"pos":{},"closedAt":{},"closedId":{},)"
                                   R"("sourceWindowId":"window{}"}})",
                                   closed, closed, 1735200000000 + closed, window * 100 + closed, window);
            }
            out += fmt::format(R"(],"_lastClosedTabGroupCount":-1,"busy":false,"width":1440,"height":900,)"
                               R"("screenX":{},"screenY":{},"sizemode":"normal","zIndex":{},"title":"Window {}",)"
                               R"("isPrivate":false,"isPopup":false,"workspaceID":"{}"}})",
                               window % 40, window % 30, window + 1, window, uuid());
        }
        out += R"(],"selectedWindow":1,"_closedWindows":[],"session":{"lastUpdate":1735200000000,)"
               R"("startTime":1735100000000,"recentCrashes":0},"global":{},"cookies":[)";
        for (int cookie = 0; cookie < 2000; ++cookie) {
            if (cookie > 0) out += ',';
            out += fmt::format(R"({{"host":".site{}.example","value":"{}","path":"/","name":"sid","secure":true,)"
                               R"("httponly":true,"expiry":1766736000,"originAttributes":{{"userContextId":0}}}})",
                               cookie, blob(32));
        }
        out += "]}";
        return out;
    }

private:
    void tabJson(std::string& out, int tab) {
        const int entries = pick(5) + 1;
        out += R"({"entries":[)";
        for (int entry = 0; entry < entries; ++entry) {
            if (entry > 0) out += ',';
            const int page = tab * 8 + entry;
            out += fmt::format(
                R"({{"url":"https://site{}.example/articles/{}/{}?ref=panel&utm_source=feed","title":"{}",)"
                R"("charset":"UTF-8","ID":{},"docshellUUID":"{{{}}}","referrerInfo":"{}",)"
                R"("triggeringPrincipal_base64":"{{\"1\":{{\"0\":\"https://site{}.example/\"}}}}",)"
                R"("hasUserInteraction":{},"persist":true,"cacheKey":0,"scroll":"0,{}","docIdentifier":{},)"
                R"("structuredCloneState":"{}","structuredCloneVersion":8}})",
                page % 997, page, slug(), title(page), page, uuid(), referrer(), page % 997, pick(2) == 0 ? "true" : "false",
                pick(4000), page, blob(pick(3) == 0 ? 200 : 24));
        }
        const bool inlineIcon = pick(2) == 0;
        out += fmt::format(R"(],"requestedIndex":0,"lastAccessed":{},"hidden":{},"searchMode":null,"userContextId":0,)"
                           R"("attributes":{{}},"index":{},"image":"{}","iconLoadingPrincipal":"{{\"3\":{{}}}}",)"
                           R"("userTypedValue":"","userTypedClear":0{}}})",
                           1735200000000 - tab, pick(50) == 0 ? "true" : "false", pick(entries) + 1,
                           inlineIcon ? "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAABAAAAAQCAYAAAAf8/9hAAAA" + blob(400) : fmt::format("https://site{}.example/favicon.ico", tab % 997),
                           pick(10) == 0 ? fmt::format(R"(,"formdata":{{"id":{{"q":"{}"}},"url":"https://site{}.example/"}})", slug(), tab % 997)
                                         : std::string());
    }

    std::string title(int page) {
        switch (pick(6)) {
        case 0: return fmt::format("Überblick {} — Wikipédia", page);
        case 1: return fmt::format("東京 ニュース {}", page);
        case 2: return fmt::format("\\\"{}\\\" explained - YouTube", slug());
        default: return fmt::format("Article {} about {} · Site {}", page, slug(), page % 997);
        }
    }

    std::string slug() {
        static constexpr const char* words[] = {"cache", "render", "thread", "socket", "parser", "layout", "budget"};
        return fmt::format("{}-{}", words[pick(7)], words[pick(7)]);
    }

    std::string uuid() {
        return fmt::format("{:08x}-{:04x}-{:04x}-{:04x}-{:012x}", random(), random() & 0xFFFF, random() & 0xFFFF,
                           random() & 0xFFFF, (std::uint64_t{random()} << 16) ^ random());
    }

    // A serialised referrer: the same header for every page, then what differs.
    std::string referrer() {
        return "BBoSnxDOS9qmDeAnom1e0AAAAAAAAAAAwAAAAAAAAEYAAAAAAAAIAAAAP///8AAAAAAAAAAAAAAAAA" + blob(20);
    }

    // Serialised state: base64 of bytes that don't compress.
    std::string blob(int length) {
        static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string out(static_cast<std::size_t>(length), 'A');
        for (char& c : out) c = alphabet[random() & 63];
        return out;
    }

    int pick(int count) { return static_cast<int>(random() % static_cast<std::uint32_t>(count)); }

    std::mt19937 random{20261226};
};

// The benchmark's session file, removed when the process ends.
struct SessionFile {
    SessionFile() : path((std::filesystem::temp_directory_path() / fmt::format("norvale-bench-{}.jsonlz4", getpid())).string()) {
        const auto bytes = sim::FirefoxProfileFiles::mozLz4(SessionWriter().session());
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    ~SessionFile() {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
    SessionFile(const SessionFile&) = delete;
    SessionFile& operator=(const SessionFile&) = delete;

    std::string path;
};

const std::string& sessionPath() {
    static const SessionFile file;
    return file.path;
}

// The listing's read of one session file, as the source runs it off the main loop.
std::size_t readSession(const std::string& path, std::size_t& jsonSize) {
    if (auto head = files::readPrefix(path, 12); head && head->bytes.size() == 12) {
        jsonSize = 0;
        for (int byte = 0; byte < 4; ++byte) jsonSize |= static_cast<std::size_t>(head->bytes[8 + byte]) << (8 * byte);
    }
    auto content = FirefoxSource::readSessionFile(path);
    if (!content || !*content) return 0;
    std::size_t tabs = 0;
    for (const auto& window : **content) tabs += window.tabs.size();
    return tabs;
}

double seconds(std::chrono::steady_clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

// Wall and processor seconds of one run.
struct Timing {
    double wall = -1;
    double processor = -1;
};

double processorSeconds(const timeval& user, const timeval& system) {
    return static_cast<double>(user.tv_sec + system.tv_sec) + static_cast<double>(user.tv_usec + system.tv_usec) / 1e6;
}

// `lz4jsoncat FILE > /dev/null`, waited for; negative times when it can't be run.
Timing lz4jsoncat(const std::string& path) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const char* arguments[] = {"lz4jsoncat", path.c_str(), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, "lz4jsoncat", &actions, nullptr, const_cast<char* const*>(arguments), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return {};
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    return {seconds(std::chrono::steady_clock::now() - start), processorSeconds(usage.ru_utime, usage.ru_stime)};
}

double threadProcessorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return processorSeconds(usage.ru_utime, usage.ru_stime);
}

// The process's resident size now and at its peak since the peak was last reset, in bytes.
std::size_t statusField(const char* name) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(name)) return std::stoul(line.substr(std::string_view(name).size())) * 1024;
    }
    return 0;
}

// The peak memory one read adds to the process: the peak is reset, the read run, the peak read back.
std::size_t peakOfOneRead(const std::string& path, std::size_t& jsonSize) {
    std::ofstream("/proc/self/clear_refs") << "5";
    const std::size_t before = statusField("VmRSS:");
    readSession(path, jsonSize);
    const std::size_t peak = statusField("VmHWM:");
    return peak > before ? peak - before : 0;
}

void BM_FirefoxSessionReadAgainstLz4jsoncat(benchmark::State& state) {
    const std::string& path = sessionPath();
    std::size_t jsonSize = 0;
    const std::size_t peak = peakOfOneRead(path, jsonSize);
    Timing ours{0, 0};
    Timing theirs{0, 0};
    std::size_t tabs = 0;
    for (auto _ : state) {
        const Timing other = lz4jsoncat(path);
        if (other.wall < 0) return state.SkipWithError("lz4jsoncat can't be run (Debian's package lz4json)");
        const auto start = std::chrono::steady_clock::now();
        const double processorStart = threadProcessorSeconds();
        tabs = readSession(path, jsonSize);
        const double processor = threadProcessorSeconds() - processorStart;
        const double wall = seconds(std::chrono::steady_clock::now() - start);
        state.SetIterationTime(wall);
        ours.wall += wall;
        ours.processor += processor;
        theirs.wall += other.wall;
        theirs.processor += other.processor;
    }
    if (tabs == 0) return state.SkipWithError("the session didn't read");
    const auto perRun = [&state](double total) { return total * 1e3 / static_cast<double>(state.iterations()); };
    state.counters["tabs"] = static_cast<double>(tabs);
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    state.counters["json_MB"] = static_cast<double>(jsonSize) / 1e6;
    state.counters["read_cpu_ms"] = perRun(ours.processor);
    state.counters["lz4jsoncat_ms"] = perRun(theirs.wall);
    state.counters["lz4jsoncat_cpu_ms"] = perRun(theirs.processor);
    state.counters["ratio"] = ours.wall / theirs.wall;
    state.counters["cpu_ratio"] = ours.processor / theirs.processor;
    state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
    state.counters["peak_per_json"] = static_cast<double>(peak) / static_cast<double>(jsonSize);
}
BENCHMARK(BM_FirefoxSessionReadAgainstLz4jsoncat)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The read's two halves apart, as they would run one after the other: the file read and its block
// decoded whole, then the JSON streamed.
void BM_FirefoxSessionDecode(benchmark::State& state) {
    const std::string& path = sessionPath();
    for (auto _ : state) {
        auto bytes = files::readLarge(path);
        auto json = FirefoxSource::decodeMozLz4(*bytes);
        benchmark::DoNotOptimize(json->data());
    }
}
BENCHMARK(BM_FirefoxSessionDecode)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_FirefoxSessionParse(benchmark::State& state) {
    auto bytes = files::readBytes(sessionPath());
    auto json = FirefoxSource::decodeMozLz4(*bytes);
    for (auto _ : state) {
        auto windows = FirefoxSource::parseSession(*json);
        benchmark::DoNotOptimize(windows);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * json->size()));
}
BENCHMARK(BM_FirefoxSessionParse)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace norvale
