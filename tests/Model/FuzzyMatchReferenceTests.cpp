/*
 * Runs the fuzzy matcher beside a separate reference scorer and requires both to agree on scores,
 * highlights and ranking. Maker draws repeatable text from a seeded generator, and the first test
 * feeds it as raw fields straight to both scorers. The second test builds a SearchIndex from
 * realistic titles and addresses, checks that the stored fields equal the reference folding, and
 * then scores those same fields with both sides. Scores are compared exactly, so even adding the
 * same parts in another order can fail here.
 */
#include "Model/FuzzyMatch.h"

#include "Model/SearchIndex.h"

#include "Foundation/ReferenceFolding.h"
#include "Model/ReferenceScorer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace norvale {
namespace {

// Pieces fields and terms are made of: a small alphabet so that substrings and subsequences are frequent,
// separators, upper-case letters, digits and whole non-ASCII characters (two, three and four bytes).
constexpr std::array<std::string_view, 20> kPieces{"a",  "b",      "c",       "g",   "h",   "i", "t",
                                                   "u",  "x",      "1",       "-",   " ",   "/", "_",
                                                   "A",  "\xC3\xA9", "\xE6\x97\xA5", "\xF0\x9F\x98\x80", ".", "?"};

// One seeded engine feeds each draw, so adding, removing or reordering a call changes all the data
// after it. A failing round comes back with the same seed and the same standard library.
class Maker {
public:
    explicit Maker(unsigned seed) : random(seed) {}

    // The length counts pieces, not bytes, and may be zero: text(24) draws 0 to 24 pieces, which
    // with four-byte characters can reach 96 bytes.
    std::string text(std::size_t longest) {
        std::string out;
        const std::size_t count = pick(longest + 1);
        for (std::size_t index = 0; index < count; ++index) out += kPieces[pick(kPieces.size())];
        return out;
    }

    // A term of letters and sometimes a non-ASCII character or digit, as a folded query holds.
    std::string term() {
        static constexpr std::array<std::string_view, 11> letters{"a", "b", "c", "g", "h", "i", "t", "u", "1", "\xC3\xA9", "x"};
        std::string out;
        const std::size_t count = pick(6) + 1;
        for (std::size_t index = 0; index < count; ++index) out += letters[pick(letters.size())];
        return out;
    }

    // The count must be at least 1. The upper bound is count - 1, which for an unsigned zero wraps
    // to the largest value and would index far outside the arrays.
    std::size_t pick(std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random); }

private:
    std::mt19937 random;
};

BrowserTab tabOf(std::string title, std::string url) {
    return BrowserTab{.browser = BrowserKind{"com.brave.Browser", "Brave Browser", std::nullopt,
                                             BrowserKind::Family::chromium, std::nullopt},
                      .windowID = 1,
                      .tabID = "1",
                      .index = 1,
                      .title = std::move(title),
                      .url = std::move(url)};
}

// An ASSERT here leaves only this helper, so the caller's loop carries on. The first one also
// guards both dereferences below, since after it either both scores exist or neither does.
void expectSameScore(const std::optional<double>& fast, const std::optional<double>& reference, const std::string& what) {
    ASSERT_EQ(fast.has_value(), reference.has_value()) << what;
    // The same additions in the same order: equal to the last bit.
    if (fast) {
        ASSERT_EQ(*fast, *reference) << what;
    }
}

TEST(FuzzyMatchAgainstReference, RandomFieldsScoreAndHighlightAlike) {
    Maker maker(20261226);
    for (int round = 0; round < 40000; ++round) {
        const std::string title = maker.text(24);
        const std::string host = maker.text(10);
        const std::string path = maker.text(16);
        std::string typed = maker.term();
        if (maker.pick(3) == 0) typed += " " + maker.term();
        const SearchQuery query(typed);
        const std::string what = "'" + typed + "' in '" + title + "' '" + host + "' '" + path + "'";
        // The reference takes the query's parsed termBytes, so both sides score the same terms and
        // only the scoring is compared, not the splitting or folding.
        expectSameScore(query.score(title, host, path), reference::score(query.termBytes, title, host, path), what);
        for (const std::string& term : query.termBytes) {
            ASSERT_EQ(FuzzyMatch::hits(term, title), reference::hits(term, title)) << term << " in " << title;
            ASSERT_EQ(FuzzyMatch::hits(term, path), reference::hits(term, path)) << term << " in " << path;
        }
    }
}

TEST(FuzzyMatchAgainstReference, TabsScoreAndRankAlike) {
    static constexpr std::array<std::string_view, 12> titles{
        "GitHub - norvale/app: Pull Request #1203", "How do I render a cache? - Stack Overflow",
        "Straße – Wikipedia",                       "Café de Flore — Wikipédia",
        "東京 ニュース",                            "Ｆｕｌｌ ｗｉｄｔｈ notes",
        "Inbox (12) - grace@example.com - Mail",    "thread timeline explained - YouTube",
        "",                                         "Überblick der Änderungen",
        "render_thread: socket hooks",              "NOR-1203 fix the index when the query grows"};
    static constexpr std::array<std::string_view, 8> urls{
        "https://github.com/norvale/app/pull/1203/files", "https://stackoverflow.com/questions/42/how-do-i-render",
        "https://de.wikipedia.org/wiki/Stra%C3%9Fe",      "https://www.youtube.com/watch?v=dQw4w9WgXcQ",
        "http://localhost:3000/render/thread?debug=1",    "about:blank",
        "file:///Users/me/notes.txt",                     "https://mail.google.com/mail/u/0/#inbox"};
    static constexpr std::array<std::string_view, 14> queries{
        "git", "gh", "rndr", "render cache", "strasse", "cafe", "東京", "full", "nor 1203", "thrd tmln",
        "mail inbox", "wiki", "uberblick", "localhost debug"};
    Maker maker(7);
    std::vector<BrowserTab> tabs;
    for (int serial = 0; serial < 600; ++serial) {
        std::string title(titles[maker.pick(titles.size())]);
        // About half the tabs get a random tail. The added space also makes the empty title
        // non-empty, so the fallback to the address is reached only without a tail.
        if (maker.pick(2) == 0) title += " " + maker.text(6);
        tabs.push_back(tabOf(std::move(title), std::string(urls[maker.pick(urls.size())])));
    }
    const SearchIndex built(std::make_shared<const TabSnapshot>(TabSnapshot{.tabs = std::move(tabs)}));
    const std::vector<Searchable>& index = built.entries();

    // Each tab's fields are those that folding its title, host and address on their own gives.
    for (const Searchable& candidate : index) {
        const BrowserTab& tab = candidate.tab();
        // A tab with no title is searched by its address, so that is what its title field must
        // hold.
        const reference::Folded title = reference::folded(tab.title.empty() ? tab.url : tab.title);
        ASSERT_EQ(candidate.title(), title.bytes) << tab.title;
        if (const auto map = candidate.titleMap()) {
            EXPECT_EQ(CharacterMap(map->begin(), map->end()), title.characterOfByte) << tab.title;
        } else {
            // The cast matters where char is signed: a byte such as 0xC3 would be negative there
            // and pass as ASCII.
            EXPECT_TRUE(std::ranges::all_of(tab.title, [](char byte) { return static_cast<unsigned char>(byte) < 0x80; }));
        }
        EXPECT_EQ(candidate.host(), reference::folded(tab.host()).bytes) << tab.url;
        const std::string url = reference::folded(tab.url).bytes;
        const std::size_t scheme = url.find("://");
        const std::size_t slash = scheme == std::string::npos ? 0 : url.find('/', scheme + 3);
        EXPECT_EQ(candidate.path(), scheme == std::string::npos ? url : slash == std::string::npos ? "" : url.substr(slash))
            << tab.url;
    }

    for (const std::string_view typed : queries) {
        const SearchQuery query(typed);
        std::vector<std::pair<double, std::size_t>> fast;
        std::vector<std::pair<double, std::size_t>> slow;
        for (std::size_t position = 0; position < index.size(); ++position) {
            const Searchable& candidate = index[position];
            const auto score = query.score(candidate);
            const auto expected = reference::score(query.termBytes, candidate.title(), candidate.host(), candidate.path());
            expectSameScore(score, expected, std::string(typed) + " in " + std::string(candidate.title()));
            if (score) fast.emplace_back(*score, position);
            if (expected) slow.emplace_back(*expected, position);
        }
        // Ranked as the panel ranks: higher scores first, ties in index order.
        const auto byScore = [](const auto& left, const auto& right) { return left.first > right.first; };
        // Stable sorting keeps ties in the order they were added, which is ascending position. The
        // comparator reads the score alone; comparing whole pairs with > would put the later of
        // two equal tabs first.
        std::ranges::stable_sort(fast, byScore);
        std::ranges::stable_sort(slow, byScore);
        EXPECT_EQ(fast, slow) << typed;
    }
}

}  // namespace
}  // namespace norvale
