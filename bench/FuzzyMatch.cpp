// The panel's search on every keystroke: parsing what was typed and scoring every open tab with it, over
// 100, 1,000, 10,000 and 100,000 tabs of the titles, hosts and paths that real browsing leaves open (code
// review, questions, videos, documents, mail, a third of them in accented, Cyrillic, Greek or CJK script). Queries of one to three
// words, among them a subsequence that few substrings satisfy and a scoped one. Building the tabs'
// searchable text, which the panel does once per change of the tab list, is timed apart.
//
// The tabs come from a fixed seed, so runs compare with each other.

#include "Model/FuzzyMatch.h"
#include "Model/SearchIndex.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace norvale {
namespace {

constexpr std::array<std::string_view, 30> kWords{
    "cache",   "render", "window",  "tab",     "search",   "history", "profile",  "sync",      "layout",   "thread",
    "parser",  "socket", "review",  "release", "deploy",   "hooks",   "state",    "index",     "query",    "memory",
    "crash",   "button", "panel",   "switch",  "shortcut", "keymap",  "unicode",  "folding",   "budget",   "timeline"};
constexpr std::array<std::string_view, 8> kPeople{"alice", "bob", "carol", "dmitri", "eun-ji", "farid", "grace", "hugo"};
constexpr std::array<std::string_view, 6> kRepositories{"norvale/app", "llvm/llvm-project", "facebook/react",
                                                        "rust-lang/rust", "qt/qtbase", "unicode-org/icu"};
constexpr std::array<std::string_view, 12> kForeignTitles{
    "Straße – Wikipedia",       "Café de Flore — Wikipédia", "東京 ニュース",          "Ｆｕｌｌ ｗｉｄｔｈ notes",
    "Überblick der Änderungen", "Ελληνικά κείμενα",          "Новости — Яндекс",       "한국어 위키백과",
    "日本語のニュース - Yahoo!", "Crème brûlée à la maison", "Привет, мир! Как дела?", "Ceviche peruano: receta"};

const BrowserKind kChrome{"com.google.Chrome", "Chrome", "Google/Chrome", BrowserKind::Family::chromium,
                          "Google Chrome"};
const BrowserKind kSafari{"com.apple.Safari", "Safari", std::nullopt, BrowserKind::Family::webkit, std::nullopt};
const BrowserKind kFirefox{"org.mozilla.firefox", "Firefox", "Firefox", BrowserKind::Family::firefox, std::nullopt};

class TabMaker {
public:
    BrowserTab make(int serial) {
        const auto word = [this] { return kWords[pick(kWords.size())]; };
        const int number = static_cast<int>(pick(90000)) + 1000;
        std::string title;
        std::string url;
        switch (pick(10)) {
        case 0: {
            const auto repository = kRepositories[pick(kRepositories.size())];
            title = fmt::format("Fix {} {} in {} by {} · Pull Request #{} · {}", word(), word(), word(),
                                kPeople[pick(kPeople.size())], number, repository);
            url = fmt::format("https://github.com/{}/pull/{}/files", repository, number);
            break;
        }
        case 1:
            title = fmt::format("How do I {} a {} {} without {}? - Stack Overflow", word(), word(), word(), word());
            url = fmt::format("https://stackoverflow.com/questions/{}/how-do-i-{}-a-{}", number, word(), word());
            break;
        case 2:
            title = fmt::format("{} {} explained in 10 minutes - YouTube", word(), word());
            url = fmt::format("https://www.youtube.com/watch?v=dQ{}w4{}", number, word());
            break;
        case 3:
            title = fmt::format("{} {} plan Q{} - Google Docs", word(), word(), number % 4 + 1);
            url = fmt::format("https://docs.google.com/document/d/1x{}Yz{}/edit#heading=h.{}", number, word(), serial);
            break;
        case 4:
            title = fmt::format("Inbox ({}) - {}@example.com - Mail", number % 300, kPeople[pick(kPeople.size())]);
            url = fmt::format("https://mail.google.com/mail/u/{}/#inbox", number % 3);
            break;
        case 5:
            title = fmt::format("{}: {} property - Web APIs | MDN", word(), word());
            url = fmt::format("https://developer.mozilla.org/en-US/docs/Web/API/{}/{}", word(), word());
            break;
        case 6:
            title = fmt::format("NOR-{} {} {} when the {} {}", number % 2000, word(), word(), word(), word());
            url = fmt::format("https://linear.app/norvale/issue/NOR-{}/{}-{}", number % 2000, word(), word());
            break;
        case 7:
            title = fmt::format("{} : r/cpp", word());
            url = fmt::format("https://www.reddit.com/r/cpp/comments/{}/{}_{}/", number, word(), word());
            break;
        case 8:
            title = std::string(kForeignTitles[pick(kForeignTitles.size())]);
            url = fmt::format("https://de.wikipedia.org/wiki/Artikel_{}", number);
            break;
        default:
            title = serial % 3 == 0 ? std::string() : fmt::format("{} dashboard", word());
            url = fmt::format("http://localhost:{}/{}/{}?debug=1", 3000 + number % 10, word(), word());
            break;
        }
        // A third of the titles are written in other scripts or with accents.
        if (pick(3) == 0) title = fmt::format("{} {}", kForeignTitles[pick(kForeignTitles.size())], word());
        const std::array<const BrowserKind*, 3> browsers{&kChrome, &kSafari, &kFirefox};
        const BrowserKind& browser = *browsers[pick(browsers.size())];
        std::optional<Profile> profile;
        const std::array<std::string_view, 3> profileNames{"Work", "Personal", "Person 1"};
        if (const auto chosen = pick(4); chosen < profileNames.size()) {
            profile = Profile{.browser = browser.bundleID, .directory = "", .name = std::string(profileNames[chosen])};
        }
        return BrowserTab{.browser = browser,
                          .windowID = serial / 12,
                          .tabID = std::to_string(serial),
                          .index = serial % 12 + 1,
                          .title = std::move(title),
                          .url = std::move(url),
                          .profile = std::move(profile)};
    }

private:
    std::size_t pick(std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random); }

    std::mt19937 random{20261221};
};

std::vector<BrowserTab> makeTabs(int count) {
    TabMaker maker;
    std::vector<BrowserTab> tabs;
    tabs.reserve(static_cast<std::size_t>(count));
    for (int serial = 0; serial < count; ++serial) tabs.push_back(maker.make(serial));
    return tabs;
}

SearchIndex makeIndex(int count) {
    return SearchIndex(std::make_shared<const TabSnapshot>(TabSnapshot{.tabs = makeTabs(count)}));
}

void tabCounts(benchmark::internal::Benchmark* bench) {
    bench->ArgName("tabs")->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
}

// One keystroke: the typed text parsed, every tab scored, the matches ranked best first (ties keep the
// index's order).
void keystroke(benchmark::State& state, const char* typed) {
    const SearchIndex index = makeIndex(static_cast<int>(state.range(0)));
    std::vector<std::pair<double, std::uint32_t>> ranked;
    ranked.reserve(index.entries().size());
    for (auto _ : state) {
        const SearchQuery query(typed);
        ranked.clear();
        const std::vector<Searchable>& entries = index.entries();
        for (std::size_t position = 0; position < entries.size(); ++position) {
            if (const auto score = query.score(entries[position])) {
                ranked.emplace_back(*score, static_cast<std::uint32_t>(position));
            }
        }
        std::ranges::sort(ranked, [](const auto& left, const auto& right) {
            return left.first != right.first ? left.first > right.first : left.second < right.second;
        });
        benchmark::DoNotOptimize(ranked.data());
    }
    state.counters["matched"] = static_cast<double>(ranked.size());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK_CAPTURE(keystroke, one_word, "review")->Apply(tabCounts);
BENCHMARK_CAPTURE(keystroke, one_word_subsequence, "rndr")->Apply(tabCounts);
BENCHMARK_CAPTURE(keystroke, two_words, "github cache")->Apply(tabCounts);
BENCHMARK_CAPTURE(keystroke, three_words, "fix render pull")->Apply(tabCounts);
BENCHMARK_CAPTURE(keystroke, three_words_nothing_matches, "parser zzz qqq")->Apply(tabCounts);
BENCHMARK_CAPTURE(keystroke, scoped, "@work docs plan")->Apply(tabCounts);

// The searchable text of every tab, built once when the tab list changes. A third of the titles are in
// accented, CJK, Greek or full-width script.
void indexBuild(benchmark::State& state) {
    const auto tabs = std::make_shared<const TabSnapshot>(TabSnapshot{.tabs = makeTabs(static_cast<int>(state.range(0)))});
    // The folding table is derived once per process; that is not part of any one build.
    benchmark::DoNotOptimize(SearchIndex(tabs).entries().data());
    for (auto _ : state) {
        const SearchIndex index(tabs);
        benchmark::DoNotOptimize(index.entries().data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(indexBuild)->Apply(tabCounts);

}  // namespace
}  // namespace norvale
