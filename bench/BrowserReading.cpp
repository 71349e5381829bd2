// Reading every browser when the panel opens: the cost of each family's listing as the tabs grow into
// the thousands. Each benchmark builds its simulated Mac once, outside the timed loop, and drives the
// source's tasks on a test loop.
//
// Arguments are {tabs, windows}. The runs over a few windows (4) fit a complexity curve over the tab
// count; those with ten tabs a window, from 10 windows to 500, fit one over the windows and show what
// pairing the windows costs as they grow. The listings
// that hand work to other threads (the browser's replies, the session file's reading) are timed in real
// time, which is what the panel waits for.

#include "Browsers/ArcSource.h"
#include "Browsers/ChromiumSource.h"
#include "Browsers/FirefoxSource.h"
#include "Browsers/WebKitSource.h"
#include "Tab/BrowserRegistry.h"
#include "Platform/Sim/FirefoxProfileFiles.h"
#include "Platform/Sim/SimChromium.h"
#include "Platform/Sim/SimFirefox.h"
#include "Platform/Sim/SimMac.h"
#include "Runtime/TestLoop.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace norvale {
namespace {

using nlohmann::json;

constexpr int kFewWindows = 4;

// {tabs, windows}: a few windows, the curve over the tab count fitted.
void fewWindows(benchmark::internal::Benchmark* bench) {
    bench->ArgNames({"tabs", "windows"});
    for (int tabs : {10, 100, 1000, 5000}) bench->Args({tabs, kFewWindows});
    bench->Unit(benchmark::kMicrosecond)->Complexity();
}
// {tabs, windows}: ten tabs a window, from 10 windows to 500, the curve over the window count fitted.
void manyWindows(benchmark::internal::Benchmark* bench) {
    bench->ArgNames({"tabs", "windows"});
    for (int windows : {10, 50, 100, 250, 500}) bench->Args({windows * 10, windows});
    bench->Unit(benchmark::kMicrosecond)->Complexity();
}

// Tab `tab` (from 0) of the listing, spread round-robin over the windows.
std::string pageTitle(int tab) { return fmt::format("Page {} of the reading list", tab); }
std::string pageAddress(int tab) { return fmt::format("https://site{}.example/articles/{}?ref=panel", tab % 97, tab); }

// The tabs of window `window` when `tabs` are dealt over `windows`.
std::vector<int> tabsOf(int window, int tabs, int windows) {
    std::vector<int> dealt;
    for (int tab = window; tab < tabs; tab += windows) dealt.push_back(tab);
    return dealt;
}

Rect windowFrame(int window) { return Rect{{40.0 + 3 * (window % 50), 30.0 + 2 * (window % 50)}, {900.0 + window % 7, 700}}; }

template <typename T>
T await(TestLoop& loop, Task<T> task) {
    std::optional<T> result;
    auto body = [](Task<T> inner, std::optional<T>& out) -> Task<void> { out.emplace(co_await std::move(inner)); };
    spawn(body(std::move(task), result));
    loop.runUntilIdle();
    return std::move(*result);
}

// A simulated Mac in a home folder of its own, installed as the platform for the benchmark's life.
struct Desk {
    explicit Desk(const std::string& name)
        : home(std::filesystem::temp_directory_path() / fmt::format("norvale-bench-{}-{}", ::getpid(), name)),
          mac(home) {
        mac.install();
    }
    ~Desk() {
        loop.runUntilIdle();
        std::error_code error;
        std::filesystem::remove_all(home, error);
    }

    TestLoop loop;
    std::filesystem::path home;
    sim::SimMac mac;
};

void countTabs(benchmark::State& state, std::size_t listed) {
    state.counters["listed"] = static_cast<double>(listed);
    state.counters["per_tab"] = benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(listed),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetComplexityN(state.range(0));
}

// ---- Chromium -------------------------------------------------------------------------------------------

std::unique_ptr<sim::SimChromium> openChromium(Desk& desk, int tabs, int windows) {
    json scene = json::array();
    for (int window = 0; window < windows; ++window) {
        json strip = json::array();
        for (int tab : tabsOf(window, tabs, windows)) strip.push_back({{"title", pageTitle(tab)}, {"url", pageAddress(tab)}});
        const Rect frame = windowFrame(window);
        scene.push_back({{"frame", {frame.origin.x, frame.origin.y, frame.size.width, frame.size.height}},
                         {"active", strip.empty() ? 1 : 1 + static_cast<std::size_t>(window) % strip.size()},
                         {"tabs", std::move(strip)}});
    }
    auto browser = sim::SimChromium::fromScene(desk.mac.desktop(), desk.mac.scripting(),
                                               json{{"bundleIdentifier", "com.google.Chrome"}, {"windows", std::move(scene)}});
    return browser ? std::move(*browser) : nullptr;
}

void listChromium(benchmark::State& state, Desk& desk, ChromiumSource& source) {
    std::size_t listed = 0;
    for (auto _ : state) {
        auto tabs = await(desk.loop, source.tabs());
        if (!tabs) {
            state.SkipWithError(tabs.error().description().c_str());
            return;
        }
        listed = tabs->size();
        benchmark::DoNotOptimize(tabs);
        // The simulation journals every event; seven a listing, cleared so the journal doesn't grow.
        desk.mac.scripting().clearReceived();
    }
    countTabs(state, listed);
}

// The whole listing against the simulated browser: its answers to the seven events count too.
void BM_ChromiumTabs(benchmark::State& state) {
    Desk desk("chromium");
    auto browser = openChromium(desk, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!browser) return state.SkipWithError("the scene didn't open");
    ChromiumSource source(*BrowserRegistry::shared().kind("com.google.Chrome"));
    listChromium(state, desk, source);
}
BENCHMARK(BM_ChromiumTabs)->Apply(fewWindows)->UseRealTime();
BENCHMARK(BM_ChromiumTabs)->Apply(manyWindows)->UseRealTime();

// The seven replies the browser gives, made once from its windows, so that only the source's own work
// is timed: sending, reading the replies, pairing the windows and building the tabs.
class CannedChromium {
public:
    explicit CannedChromium(const sim::SimChromium& browser) {
        std::vector<AEDesc> ids, bounds, active, modes, tabIDs, titles, urls;
        for (const auto& window : browser.windows()) {
            ids.push_back(AEDesc::int32(window.id));
            const Rect& frame = window.bounds;
            bounds.push_back(AEDesc::rectangle(edge(frame.minY()), edge(frame.minX()), edge(frame.maxY()), edge(frame.maxX())));
            active.push_back(AEDesc::int32(window.activeTab));
            modes.push_back(AEDesc::text(window.incognito ? "incognito" : "normal"));
            std::vector<AEDesc> windowIDs, windowTitles, windowURLs;
            for (const auto& tab : window.tabs) {
                windowIDs.push_back(AEDesc::int32(tab.id));
                windowTitles.push_back(AEDesc::text(tab.title));
                windowURLs.push_back(AEDesc::text(tab.url));
            }
            tabIDs.push_back(AEDesc::list(std::move(windowIDs)));
            titles.push_back(AEDesc::list(std::move(windowTitles)));
            urls.push_back(AEDesc::list(std::move(windowURLs)));
        }
        put("cwin", "ID  ", std::move(ids));
        put("cwin", "pbnd", std::move(bounds));
        put("cwin", "acTI", std::move(active));
        put("cwin", "mode", std::move(modes));
        put("CrTb", "ID  ", std::move(tabIDs));
        put("CrTb", "pnam", std::move(titles));
        put("CrTb", "URL ", std::move(urls));
    }

    AEDesc answer(const AppleEvent& event) const {
        const AEDesc* direct = event.parameters.param(ae::directObject);
        const AEDesc* property = direct ? direct->param(fourCharCode("seld")) : nullptr;
        const AEDesc* from = direct ? direct->param(fourCharCode("from")) : nullptr;
        const AEDesc* of = from ? from->param(fourCharCode("want")) : nullptr;
        if (property && of) {
            auto found = replies.find({of->typeCodeValue().value_or(0), property->typeCodeValue().value_or(0)});
            if (found != replies.end()) return found->second;
        }
        return reply::record({{ae::errorNumber, AEDesc::int32(-1728)}});
    }

private:
    static std::int16_t edge(double value) { return static_cast<std::int16_t>(value); }
    void put(const char* of, const char* property, std::vector<AEDesc> items) {
        replies[{fourCharCode(of), fourCharCode(property)}] = reply::record({{ae::directObject, AEDesc::list(std::move(items))}});
    }

    std::map<std::pair<FourCharCode, FourCharCode>, AEDesc> replies;
};

void BM_ChromiumTabsCannedReplies(benchmark::State& state) {
    Desk desk("chromium-canned");
    auto browser = openChromium(desk, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!browser) return state.SkipWithError("the scene didn't open");
    // The browser's windows stay on the desktop for the pairing; its event handler gives way to the canned one.
    auto canned = std::make_shared<const CannedChromium>(*browser);
    desk.mac.scripting().setEventHandler(browser->pid(), [canned](const AppleEvent& event) { return canned->answer(event); });
    ChromiumSource source(*BrowserRegistry::shared().kind("com.google.Chrome"));
    listChromium(state, desk, source);
}
BENCHMARK(BM_ChromiumTabsCannedReplies)->Apply(fewWindows)->UseRealTime();
BENCHMARK(BM_ChromiumTabsCannedReplies)->Apply(manyWindows)->UseRealTime();

// ---- Firefox --------------------------------------------------------------------------------------------

// The session file of `tabs` tabs dealt over `windows`, in the simulated Firefox's own format, each
// window's last tab selected as the browser leaves it after adding tabs. It is made through the
// simulation's session writer in one go and kept for the process: the simulated browser itself writes
// its whole session again at every change, so adding thousands of tabs one by one would cost the
// square of the tabs before anything is timed.
const std::vector<std::uint8_t>& sessionFile(int tabs, int windows) {
    static std::map<std::pair<int, int>, std::vector<std::uint8_t>> files;
    auto& bytes = files[{tabs, windows}];
    if (!bytes.empty()) return bytes;

    const double now = 1.7e12;
    std::vector<sim::FirefoxProfileFiles::Window> session;
    for (int window = 0; window < windows; ++window) {
        sim::FirefoxProfileFiles::Window saved;
        for (int tab : tabsOf(window, tabs, windows)) {
            saved.tabs.push_back({.entries = {{pageAddress(tab), pageTitle(tab)}}, .index = 1, .hidden = false,
                                  .lastAccessed = now - tab});
        }
        saved.selected = std::max(1, static_cast<int>(saved.tabs.size()));
        saved.frame = windowFrame(window);
        saved.zIndex = windows - window;
        session.push_back(std::move(saved));
    }
    bytes = sim::FirefoxProfileFiles::mozLz4(sim::FirefoxProfileFiles::sessionJson(session, now - 3.6e6, now).dump());
    return bytes;
}

// A running Firefox with one window on screen per session window, showing the tab the session has in
// front (the last one added), and the session file of `tabs` tabs in its profile.
struct FirefoxDesk : Desk {
    FirefoxDesk(const std::string& name, int tabs, int windows)
        : Desk(name), firefox(mac.desktop(), mac.scripting(), home) {
        firefox.addProfile("default-release");
        for (int window = 0; window < windows; ++window) {
            const auto dealt = tabsOf(window, tabs, windows);
            const auto id = firefox.addWindow({}, false, windowFrame(window));
            if (!dealt.empty()) firefox.addTab(id, pageAddress(dealt.back()), pageTitle(dealt.back()));
        }
        // Over the small session this browser wrote; it writes again only when its tabs change, which
        // nothing here does.
        const auto& bytes = sessionFile(tabs, windows);
        std::ofstream(sessionPath(), std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::filesystem::path sessionPath() { return firefox.profileFolder("default-release") / "sessionstore-backups" / "recovery.jsonlz4"; }

    sim::SimFirefox firefox;
};

BrowserKind firefoxKind() { return *BrowserRegistry::shared().kind("org.mozilla.firefox"); }

// The session file alone: the LZ4 block decoded, then the JSON parsed into windows and tabs.
void BM_FirefoxDecodeSession(benchmark::State& state) {
    const auto& bytes = sessionFile(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::size_t decodedSize = 0;
    std::size_t listed = 0;
    for (auto _ : state) {
        auto decoded = FirefoxSource::decodeMozLz4(bytes);
        if (!decoded) return state.SkipWithError(decoded.error().description.c_str());
        auto windows = FirefoxSource::parseSession(*decoded);
        if (!windows) return state.SkipWithError(windows.error().description.c_str());
        decodedSize = decoded->size();
        listed = 0;
        for (const auto& window : *windows) listed += window.tabs.size();
        benchmark::DoNotOptimize(windows);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * decodedSize));
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
    countTabs(state, listed);
}
BENCHMARK(BM_FirefoxDecodeSession)->Apply(fewWindows);
BENCHMARK(BM_FirefoxDecodeSession)->Apply(manyWindows);

void listFirefox(benchmark::State& state, FirefoxDesk& desk, bool freshSource) {
    std::optional<FirefoxSource> source(std::in_place, firefoxKind());
    std::size_t listed = 0;
    for (auto _ : state) {
        // A new source has no cached session: the file is read, decoded and parsed again.
        if (freshSource) source.emplace(firefoxKind());
        auto tabs = await(desk.loop, source->tabs());
        if (!tabs) return state.SkipWithError(tabs.error().description().c_str());
        listed = tabs->size();
        benchmark::DoNotOptimize(tabs);
    }
    if (listed != static_cast<std::size_t>(state.range(0))) return state.SkipWithError("the listing lost tabs");
    countTabs(state, listed);
}

// The first listing after the session file changed: the profile list, the file read off the main loop,
// decoded and parsed, the tabs built and the windows on screen paired.
void BM_FirefoxTabsSessionChanged(benchmark::State& state) {
    FirefoxDesk desk("firefox-changed", static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    listFirefox(state, desk, true);
}
BENCHMARK(BM_FirefoxTabsSessionChanged)->Apply(fewWindows)->UseRealTime();
BENCHMARK(BM_FirefoxTabsSessionChanged)->Apply(manyWindows)->UseRealTime();

// Listings while the session file stays as it was: the cached windows make the tabs.
void BM_FirefoxTabsSessionUnchanged(benchmark::State& state) {
    FirefoxDesk desk("firefox-unchanged", static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    listFirefox(state, desk, false);
}
BENCHMARK(BM_FirefoxTabsSessionUnchanged)->Apply(fewWindows)->UseRealTime();
BENCHMARK(BM_FirefoxTabsSessionUnchanged)->Apply(manyWindows)->UseRealTime();

// ---- WebKit and Arc: a listing reply read into tabs -------------------------------------------------------

ScriptValue text(std::string value) { return ScriptValue::text(std::move(value)); }
ScriptValue number(double value) { return ScriptValue::number(value); }

AXWindow axWindow(int window, std::string title) {
    return AXWindow{.element = AXElement{.pid = 42, .node = static_cast<std::uint64_t>(window + 1)},
                    .title = std::move(title), .frame = windowFrame(window)};
}

// {id, bounds, current index, names, URLs, current URL, profile, space} a window, as the listing script
// returns them; one accessibility window a window, titled as the browser titles it.
std::pair<ScriptValue, std::vector<AXWindow>> webKitReply(int tabs, int windows) {
    ScriptValue::List entries;
    std::vector<AXWindow> onScreen;
    for (int window = 0; window < windows; ++window) {
        const auto dealt = tabsOf(window, tabs, windows);
        ScriptValue::List names, addresses;
        for (int tab : dealt) {
            names.push_back(text(pageTitle(tab)));
            addresses.push_back(text(pageAddress(tab)));
        }
        const Rect frame = windowFrame(window);
        const std::size_t current = dealt.empty() ? 0 : 1 + static_cast<std::size_t>(window) % dealt.size();
        entries.push_back(ScriptValue::list({
            number(1000 + window),
            ScriptValue::list({number(frame.minX()), number(frame.minY()), number(frame.maxX()), number(frame.maxY())}),
            number(static_cast<double>(current)),
            ScriptValue::list(std::move(names)),
            ScriptValue::list(std::move(addresses)),
            text(current ? pageAddress(dealt[current - 1]) : ""),
            text(""),
            text(""),
        }));
        onScreen.push_back(axWindow(window, current ? pageTitle(dealt[current - 1]) : "Start Page"));
    }
    return {ScriptValue::list(std::move(entries)), std::move(onScreen)};
}

// {id, incognito, space, active tab id, [{id, title, URL}]} a window.
std::pair<ScriptValue, std::vector<AXWindow>> arcReply(int tabs, int windows) {
    ScriptValue::List entries;
    std::vector<AXWindow> onScreen;
    for (int window = 0; window < windows; ++window) {
        const auto dealt = tabsOf(window, tabs, windows);
        ScriptValue::List strip;
        for (int tab : dealt) {
            strip.push_back(ScriptValue::list({text(fmt::format("TAB-{:08X}", tab)), text(pageTitle(tab)), text(pageAddress(tab))}));
        }
        const std::size_t active = dealt.empty() ? 0 : static_cast<std::size_t>(window) % dealt.size();
        entries.push_back(ScriptValue::list({
            text(fmt::format("WINDOW-{:08X}", window)),
            ScriptValue::boolean(false),
            text(window % 2 ? "Work" : "Home"),
            text(dealt.empty() ? "" : fmt::format("TAB-{:08X}", dealt[active])),
            ScriptValue::list(std::move(strip)),
        }));
        onScreen.push_back(axWindow(window, dealt.empty() ? "Arc" : pageTitle(dealt[active]) + " - Arc"));
    }
    return {ScriptValue::list(std::move(entries)), std::move(onScreen)};
}

// The pure readings keep what they learn (window numbers, frames, titles) in the source; one source reads
// every iteration's reply, as one source reads every listing of a running browser.
template <typename Source>
void readReplies(benchmark::State& state, Source& source, const std::pair<ScriptValue, std::vector<AXWindow>>& reply) {
    std::size_t listed = 0;
    for (auto _ : state) {
        auto tabs = source.read(reply.first, reply.second);
        listed = tabs.size();
        benchmark::DoNotOptimize(tabs);
    }
    if (listed != static_cast<std::size_t>(state.range(0))) return state.SkipWithError("the reading lost tabs");
    countTabs(state, listed);
}

void BM_WebKitRead(benchmark::State& state) {
    Desk desk("webkit");  // the source asks the registry's detection for its dictionary
    const auto reply = webKitReply(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    BrowserDetection detection(BrowserRegistry::shared());
    WebKitSource source(*BrowserRegistry::shared().kind("com.apple.Safari"), detection);
    readReplies(state, source, reply);
}
BENCHMARK(BM_WebKitRead)->Apply(fewWindows);
BENCHMARK(BM_WebKitRead)->Apply(manyWindows);

void BM_ArcRead(benchmark::State& state) {
    Desk desk("arc");
    const auto reply = arcReply(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    ArcSource source(*BrowserRegistry::shared().kind("company.thebrowser.Browser"));
    readReplies(state, source, reply);
}
BENCHMARK(BM_ArcRead)->Apply(fewWindows);
BENCHMARK(BM_ArcRead)->Apply(manyWindows);

}  // namespace
}  // namespace norvale
