/*
 * Pins the search rules with literal numbers: how typed text splits into terms and scope words,
 * what a term scores in a text, how title, host and path combine, and which characters light up.
 * Tables of cases run through parameterised tests, one table row per run. The tests on tabs wrap a
 * single tab in a SearchIndex, check the folded fields and masks of its entry, and pass that entry
 * to SearchQuery for scope and score. Fields are matched in folded form, since an upper-case
 * letter falls into the same byte class as punctuation.
 */
#include "Model/FuzzyMatch.h"

#include "Model/SearchIndex.h"

#include "Foundation/Text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace norvale {
namespace {

using Family = BrowserKind::Family;

// The scope cases lean on the display name: lower-cased it is "brave browser", which "@bra" begins
// and "@rave" and "@chr" do not.
const BrowserKind kBrave{"com.brave.Browser", "Brave Browser", "BraveSoftware/Brave-Browser", Family::chromium,
                         "Brave Browser"};

// Without a profile name the tab carries no profile at all, which is different from a profile with
// an empty name. The private cases need that difference.
BrowserTab tab(std::string title, std::string url, std::optional<std::string> profileName = std::nullopt,
               bool isPrivate = false) {
    std::optional<Profile> profile;
    if (profileName) profile = Profile{.browser = kBrave.bundleID, .directory = "Default", .name = *profileName};
    return BrowserTab{.browser = kBrave,
                      .windowID = 1,
                      .tabID = "7",
                      .index = 1,
                      .title = std::move(title),
                      .url = std::move(url),
                      .isPrivate = isPrivate,
                      .profile = std::move(profile)};
}

// The index of one tab; its one entry lives as long as the index.
SearchIndex indexOf(BrowserTab one) {
    return SearchIndex(std::make_shared<const TabSnapshot>(TabSnapshot{.tabs = {std::move(one)}}));
}

// The shift is done in 64 bits because the classes reach bit 36, which a 32-bit int cannot hold.
constexpr std::uint64_t bit(int index) { return std::uint64_t{1} << index; }

// ---- Byte classes

struct MaskCase {
    const char* bytes;
    std::uint64_t mask;
};

class FuzzyMatchMask : public testing::TestWithParam<MaskCase> {};

TEST_P(FuzzyMatchMask, SetsOneBitPerLowerCaseLetterAndDigitAndOneForEverythingElse) {
    EXPECT_EQ(FuzzyMatch::mask(GetParam().bytes), GetParam().mask) << GetParam().bytes;
}

// Letters take bits 0 to 25 and digits bits 26 to 35, so "1" is bit 27. Everything else shares bit
// 36, including upper-case letters and both bytes of a non-ASCII character. A repeated letter sets
// its bit once, so a mask tells which classes occur but not how often.
INSTANTIATE_TEST_SUITE_P(Cases, FuzzyMatchMask,
                         testing::Values(MaskCase{"", 0}, MaskCase{"a", bit(0)}, MaskCase{"z", bit(25)},
                                         MaskCase{"0", bit(26)}, MaskCase{"9", bit(35)}, MaskCase{"A", bit(36)},
                                         MaskCase{"-", bit(36)}, MaskCase{"\xC3\xA9", bit(36)},
                                         MaskCase{"ab1 ", bit(0) | bit(1) | bit(27) | bit(36)},
                                         MaskCase{"aaa", bit(0)}));

// ---- Parsing

struct ParseCase {
    const char* typed;
    std::vector<std::string> terms;
    std::vector<std::string> scopes;
};

class SearchQueryParsing : public testing::TestWithParam<ParseCase> {};

TEST_P(SearchQueryParsing, SplitsFoldedWordsIntoTermsAndScopeWords) {
    const SearchQuery query(GetParam().typed);
    EXPECT_EQ(query.terms, GetParam().terms);
    EXPECT_EQ(query.scopes, GetParam().scopes);
    EXPECT_EQ(query.termBytes, GetParam().terms);
    // The sizes must agree before the loop indexes termMasks by a position in terms.
    ASSERT_EQ(query.termMasks.size(), query.terms.size());
    for (std::size_t index = 0; index < query.terms.size(); ++index) {
        EXPECT_EQ(query.termMasks[index], FuzzyMatch::mask(query.terms[index]));
    }
}

// A word is a scope word only when "@" is its first character, so "a@b" stays a term. Just one "@"
// is taken off, which leaves "@x" from "@@x", and a lone "@" adds nothing to either list.
INSTANTIATE_TEST_SUITE_P(
    Cases, SearchQueryParsing,
    testing::Values(ParseCase{"", {}, {}}, ParseCase{" \t\n ", {}, {}},
                    ParseCase{"GitHub  Issues", {"github", "issues"}, {}},
                    ParseCase{"Café\tNEWS", {"cafe", "news"}, {}}, ParseCase{"@", {}, {}},
                    ParseCase{"@@x", {}, {"@x"}}, ParseCase{"@Work git", {"git"}, {"work"}},
                    ParseCase{"git @work @ @bra", {"git"}, {"work", "bra"}},
                    ParseCase{"a@b", {"a@b"}, {}}));

// The letters g, i and t are numbers 6, 8 and 19 counted from a = 0, and the digit 2 is 26 + 2 =
// 28. The capital G counts as g because the query is folded before its masks are made.
TEST(SearchQuery, TermMaskHoldsTheTermsByteClasses) {
    EXPECT_EQ(SearchQuery("Git2").termMasks, std::vector<std::uint64_t>{bit(6) | bit(8) | bit(19) | bit(28)});
}

// ---- One term in one text

struct TitleCase {
    const char* term;
    const char* title;
    std::optional<double> score;
};

class SearchQueryTitleScore : public testing::TestWithParam<TitleCase> {};

TEST_P(SearchQueryTitleScore, ScoresSubstringsAboveGreedySubsequencesInsideOneWord) {
    const auto& row = GetParam();
    // This overload scores one text and takes its mask from the caller, so the mask must be made
    // from the same text.
    const auto score = SearchQuery(row.term).score(row.title, FuzzyMatch::mask(row.title));
    ASSERT_EQ(score.has_value(), row.score.has_value()) << row.term << " in " << row.title;
    if (score) {
        EXPECT_DOUBLE_EQ(*score, *row.score) << row.term << " in " << row.title;
    }
}

// The scores fit 10, plus 2 for each byte of the term, plus 6 when the match starts a word. "git"
// gives 10 + 6 + 6 = 22 at a word start and 16 inside a word. Hyphen and underscore separate
// words, while the bytes of a non-ASCII letter do not.
INSTANTIATE_TEST_SUITE_P(
    Substrings, SearchQueryTitleScore,
    testing::Values(TitleCase{"git", "github - x", 22}, TitleCase{"git", "mygithub", 16},
                    TitleCase{"git", "my-github", 22}, TitleCase{"git", "my_github", 22},
                    TitleCase{"git", "my\xC3\xA9github", 16},
                    // Only the first occurrence is looked at, though the second starts a word.
                    TitleCase{"git", "mygit git", 16}, TitleCase{"g", "xgx", 12}, TitleCase{"g", "g", 18},
                    TitleCase{"q", "xgx", std::nullopt}));

// The two-letter rows fit 2 for each matched byte, plus 3 when the first one starts the word, less
// 1 for each byte skipped. "gh" in "github" skips "it" and gives 4 + 3 - 2 = 5; in "xgxh" it
// starts inside the word and gives 4 - 1 = 3. Skips are counted in bytes, so one two-byte
// character costs 2.
INSTANTIATE_TEST_SUITE_P(
    Subsequences, SearchQueryTitleScore,
    testing::Values(TitleCase{"gh", "github", 5}, TitleCase{"gb", "github", std::nullopt},
                    TitleCase{"gthub", "github", 9.5}, TitleCase{"gh", "xgxh", 3},
                    TitleCase{"ab", "axb", 6},
                    // Bytes of non-ASCII characters and upper-case letters are inside a word.
                    TitleCase{"ab", "a\xC3\xA9" "b", 5}, TitleCase{"ab", "aXb", 6},
                    // Greedy: the first "a" is taken and both skips are paid.
                    TitleCase{"ac", "aabc", 5},
                    // The later word scores higher.
                    TitleCase{"gh", "gxxh gxh", 6}));

// For "abcde" half the length rounds down to 2, so the three skips in "xaxbxcxde" are too many.
// The "x" ahead of the first matched letter is not a skip: "xaxbxcd" has only the two between a, b
// and c, and passes.
INSTANTIATE_TEST_SUITE_P(
    SubsequenceLimits, SearchQueryTitleScore,
    testing::Values(
        // Never across a separator, nor in a word no longer than the term.
        TitleCase{"ab", "a-b", std::nullopt}, TitleCase{"ab", "axx-bxx", std::nullopt},
        TitleCase{"ab", "axx_bxx", std::nullopt}, TitleCase{"ab", "ba", std::nullopt},
        // Under four bytes two skips are allowed, from four bytes half the term's length.
        TitleCase{"abc", "axbxcz", 7}, TitleCase{"abc", "axbxxc", std::nullopt}, TitleCase{"abcd", "xaxbxcd", 7},
        TitleCase{"abcd", "xaxbxcxd", std::nullopt}, TitleCase{"abcde", "xaxbxcxde", std::nullopt}));

// ---- Terms over title, host and path

struct FieldsCase {
    const char* what;
    const char* query;
    const char* title;
    const char* host;
    const char* path;
    std::optional<double> score;
};

class SearchQueryCombinedScore : public testing::TestWithParam<FieldsCase> {};

// Each term takes its best field on its own, with the title at full weight, the host at 0.9 and
// the path at 0.6, and the terms' results are added.
TEST_P(SearchQueryCombinedScore, AddsEachTermsBestWeightedFieldScore) {
    const auto& row = GetParam();
    const auto score = SearchQuery(row.query).score(row.title, row.host, row.path);
    ASSERT_EQ(score.has_value(), row.score.has_value()) << row.what;
    if (score) {
        EXPECT_DOUBLE_EQ(*score, *row.score) << row.what;
    }
}

// For "gh" the title gives 5, while "/gh/issues" holds it as a substring at a word start, 10 + 4 +
// 6 = 20, which weighs 0.6 * 20 = 12 and wins. In "/gxxh" the path reaches only 0.6 * 5 = 3, so
// the title's 5 stays. "git hub" adds 22 for "git" and 16 for "hub", which starts inside the word.
INSTANTIATE_TEST_SUITE_P(
    Cases, SearchQueryCombinedScore,
    testing::Values(
        FieldsCase{"no terms match everything", "", "github", "", "", 0},
        FieldsCase{"a loose title lets the path count", "gh", "github", "example.com", "/gh/issues", 12},
        FieldsCase{"the path counts only when it beats the title", "gh", "github", "", "/gxxh", 5},
        // The title's best subsequence, 9.5, is the highest score still under the path's threshold of 10.
        FieldsCase{"the best subsequence in the title still lets the path count", "gthub", "github", "", "/gthub", 15.6},
        FieldsCase{"host counts nine tenths", "git", "x", "github.com", "", 19.8},
        FieldsCase{"host beats a weaker title", "git", "mygithub", "github.com", "", 19.8},
        FieldsCase{"host subsequence", "gh", "x", "github", "", 4.5},
        FieldsCase{"path alone", "issues", "x", "y", "/a/issues", 16.8},
        FieldsCase{"terms add up", "git hub", "github", "", "", 38},
        FieldsCase{"one term found nowhere fails the query", "git zzz", "github", "zz.com", "/z", std::nullopt}));

// ---- Folding into bytes

struct FoldCase {
    const char* what;
    const char* text;
    const char* bytes;
    std::optional<CharacterMap> map;
};

class SearchQueryFoldedBytes : public testing::TestWithParam<FoldCase> {};

// The map has one entry for each folded byte, giving the index of the original character. It is
// absent when the text is ASCII, where byte and character positions are the same.
TEST_P(SearchQueryFoldedBytes, MapsEveryByteToTheCharacterItCameFrom) {
    const auto& row = GetParam();
    const auto folded = SearchQuery::foldedBytes(row.text);
    EXPECT_EQ(folded.bytes, row.bytes) << row.what;
    EXPECT_EQ(folded.characterOfByte, row.map) << row.what;
}

// Folding can change the length both ways. In "Straße" the sharp s is character 4 and becomes two
// bytes, so both point to 4 and the final e to 5. A dropped combining mark leaves no byte and does
// not move the next character's index, so x in the third last but one case is still character 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, SearchQueryFoldedBytes,
    testing::Values(
        FoldCase{"ascii needs no map", "GitHub", "github", std::nullopt},
        FoldCase{"accent dropped", "Café", "cafe", CharacterMap{0, 1, 2, 3}},
        FoldCase{"ideographs keep three bytes", "日本 news", "日本 news", CharacterMap{0, 0, 0, 1, 1, 1, 2, 3, 4, 5, 6}},
        FoldCase{"combining mark is part of its character", "e\xCC\x81x", "ex", CharacterMap{0, 1}},
        FoldCase{"full width", "Ａb", "ab", CharacterMap{0, 1}},
        FoldCase{"sharp s grows to two letters", "Straße", "strasse", CharacterMap{0, 1, 2, 3, 4, 4, 5}},
        FoldCase{"ligature grows to two letters", "ﬁle", "file", CharacterMap{0, 0, 1, 2}}));

// The bytes 1 to 127 go through in one string and must fold just as text::folded folds them. Zero
// is left out.
TEST(SearchQuery, AsciiFoldsAsUnicodeFoldingDoes) {
    std::string everyAsciiByte;
    for (int byte = 1; byte < 0x80; ++byte) everyAsciiByte.push_back(static_cast<char>(byte));
    EXPECT_EQ(SearchQuery::foldedBytes(everyAsciiByte).bytes, text::folded(everyAsciiByte));
}

// ---- A tab's searchable text

struct SearchableCase {
    const char* title;
    const char* url;
    const char* foldedTitle;
    const char* path;
};

class SearchableText : public testing::TestWithParam<SearchableCase> {};

TEST_P(SearchableText, FoldsTitleAndCutsThePathFromTheAddress) {
    const auto& row = GetParam();
    const SearchIndex index = indexOf(tab(row.title, row.url));
    // The entry belongs to the index, so index is a named local that outlives this reference.
    const Searchable& searchable = index.entries().at(0);
    EXPECT_EQ(searchable.title(), row.foldedTitle) << row.url;
    EXPECT_EQ(searchable.path(), row.path) << row.url;
    // The entry's mask is the union of its three field masks, so a class missing from it is
    // missing from title, host and path alike.
    EXPECT_EQ(searchable.mask, FuzzyMatch::mask(searchable.title()) | FuzzyMatch::mask(searchable.host()) |
                                   FuzzyMatch::mask(searchable.path()));
    EXPECT_EQ(searchable.titleMask, FuzzyMatch::mask(searchable.title()));
    EXPECT_EQ(searchable.hostMask, FuzzyMatch::mask(searchable.host()));
    EXPECT_EQ(searchable.pathMask, FuzzyMatch::mask(searchable.path()));
}

// With "://" the path starts at the first slash after the host and keeps query and fragment. It is
// empty when no slash follows, and the whole address when there is no "://". An empty title is
// replaced by the folded address.
INSTANTIATE_TEST_SUITE_P(
    Cases, SearchableText,
    testing::Values(SearchableCase{"GitHub", "https://www.GitHub.com/Org/Repo?q=1#Top", "github", "/org/repo?q=1#top"},
                    SearchableCase{"", "https://example.com", "https://example.com", ""},
                    SearchableCase{"x", "https://example.com/", "x", "/"},
                    SearchableCase{"x", "https://", "x", ""}, SearchableCase{"x", "about:blank", "x", "about:blank"},
                    SearchableCase{"x", "file:///Users/Me/a.txt", "x", "/users/me/a.txt"}));

// The temporary index lives until the comparison is done, which is why its entry can be read
// within the one expression.
TEST(Searchable, HostDropsALeadingWwwAndIsFolded) {
    EXPECT_EQ(indexOf(tab("x", "https://www.GitHub.com/a")).entries().at(0).host(), "github.com");
    EXPECT_EQ(indexOf(tab("x", "about:blank")).entries().at(0).host(), "about:blank");
}

TEST(Searchable, KeepsCharacterMapsOnlyForNonAsciiTitleAndHost) {
    const SearchIndex ascii = indexOf(tab("GitHub", "https://github.com/"));
    EXPECT_FALSE(ascii.entries().at(0).titleMap().has_value());
    EXPECT_FALSE(ascii.entries().at(0).hostMap().has_value());
    const SearchIndex accented = indexOf(tab("Café", "https://github.com/"));
    ASSERT_TRUE(accented.entries().at(0).titleMap().has_value());
    EXPECT_EQ(CharacterMap(accented.entries().at(0).titleMap()->begin(), accented.entries().at(0).titleMap()->end()),
              (CharacterMap{0, 1, 2, 3}));
}

// The squashed form drops the space, which lets a scope word, which cannot hold a space itself,
// reach a profile name of two words. A private tab without a profile gets the words "incognito
// private" in its place, and an ordinary tab without one gets an empty text.
TEST(Searchable, ProfileIsFoldedAndSquashedAndBrowserLowerCased) {
    const SearchIndex index = indexOf(tab("x", "https://a.example/", "Wörk Stuff"));
    const Searchable& named = index.entries().at(0);
    EXPECT_EQ(named.profile(), "work stuff");
    EXPECT_EQ(named.squashedProfile(), "workstuff");
    EXPECT_EQ(named.browser(), "brave browser");
    EXPECT_EQ(indexOf(tab("x", "https://a.example/", std::nullopt, true)).entries().at(0).profile(), "incognito private");
    EXPECT_EQ(indexOf(tab("x", "https://a.example/")).entries().at(0).profile(), "");
}

// ---- Scope words

struct ScopeCase {
    const char* query;
    std::optional<std::string> profile;
    bool isPrivate;
    bool inScope;
};

class SearchQueryScope : public testing::TestWithParam<ScopeCase> {};

TEST_P(SearchQueryScope, KeepsTabsWhoseProfileHoldsOrBrowserBeginsWithEveryScopeWord) {
    const auto& row = GetParam();
    const SearchIndex index = indexOf(tab("x", "https://a.example/", row.profile, row.isPrivate));
    EXPECT_EQ(SearchQuery(row.query).inScope(index.entries().at(0)), row.inScope) << row.query;
}

// "@person1" is found through the squashed form of "Person 1". The profile may hold the word
// anywhere, but the browser name has to begin with it, so "@rave" fails. With two scope words both
// must hold, though each may be met by a different field.
INSTANTIATE_TEST_SUITE_P(
    Cases, SearchQueryScope,
    testing::Values(ScopeCase{"git", "Home", false, true}, ScopeCase{"@work", "Work Stuff", false, true},
                    ScopeCase{"@work", "Home", false, false}, ScopeCase{"@person1", "Person 1", false, true},
                    ScopeCase{"@private", std::nullopt, true, true}, ScopeCase{"@incognito", std::nullopt, true, true},
                    ScopeCase{"@private", std::nullopt, false, false},
                    // A private tab with a profile of its own is found by that profile only.
                    ScopeCase{"@private", "Home", true, false}, ScopeCase{"@bra", std::nullopt, false, true},
                    ScopeCase{"@rave", std::nullopt, false, false}, ScopeCase{"@work @bra", "Work", false, true},
                    ScopeCase{"@work @chr", "Work", false, false}));

// ---- Scoring a tab

TEST(SearchQuery, ScopedQueryScoresTabsInScopeByTheTermsAlone) {
    const SearchQuery query("@work git");
    const auto score = query.score(indexOf(tab("GitHub - x", "https://a.example/", "Work")).entries().at(0));
    ASSERT_TRUE(score.has_value());
    EXPECT_DOUBLE_EQ(*score, 22);
    EXPECT_FALSE(query.score(indexOf(tab("GitHub - x", "https://a.example/", "Home")).entries().at(0)).has_value());
}

// A score of zero and no score mean different things: zero keeps the tab in the list, while an
// empty result leaves it out.
TEST(SearchQuery, QueryWithoutTermsScoresEveryTabInScopeZero) {
    const SearchIndex workIndex = indexOf(tab("GitHub", "https://github.com/", "Work"));
    const SearchIndex homeIndex = indexOf(tab("Mail", "https://mail.example/", "Home"));
    const Searchable& work = workIndex.entries().at(0);
    const Searchable& home = homeIndex.entries().at(0);
    EXPECT_EQ(SearchQuery("  ").score(work), 0.0);
    EXPECT_EQ(SearchQuery("  ").score(home), 0.0);
    EXPECT_EQ(SearchQuery("@work").score(work), 0.0);
    EXPECT_FALSE(SearchQuery("@work").score(home).has_value());
}

TEST(SearchQuery, TabMatchesThroughTitleHostOrPath) {
    const SearchIndex index = indexOf(tab("Pull requests", "https://github.com/norvale/issues/12"));
    const Searchable& searchable = index.entries().at(0);
    const auto score = SearchQuery("pull github issues").score(searchable);
    ASSERT_TRUE(score.has_value());
    // "pull" starts the title with 10 + 8 + 6 = 24. "github" is worth 28 in the host and "issues"
    // 28 in the path, so the weighted sum is 24 + 25.2 + 16.8 = 66.
    EXPECT_DOUBLE_EQ(*score, 24 + 0.9 * 28 + 0.6 * 28);
    EXPECT_FALSE(SearchQuery("pull gitlab").score(searchable).has_value());
}

TEST(SearchQuery, TextScoreRejectsATermWithAByteClassTheTextLacks) {
    // Only the mask the caller gives is consulted, ahead of any byte search.
    EXPECT_FALSE(SearchQuery("git").score("github", FuzzyMatch::mask("gt")).has_value());
    EXPECT_EQ(SearchQuery("git").score("github", FuzzyMatch::mask("github")), 22.0);
}

// ---- Highlights

TEST(SearchQuery, NonAsciiTitleHighlightsCharacterIndexes) {
    const SearchIndex index = indexOf(tab("日本 news", "https://news.example/"));
    const Searchable& searchable = index.entries().at(0);
    const SearchQuery query("news");
    const auto score = query.score(searchable.title(), FuzzyMatch::mask(searchable.title()));
    ASSERT_TRUE(score.has_value());
    EXPECT_DOUBLE_EQ(*score, 24);
    // The match starts at byte 7, after two three-byte characters and a space, yet the positions
    // start at 3 because the map turns bytes into characters.
    EXPECT_EQ(query.hits(searchable.title(), searchable.titleMap()), (HitPositions{3, 4, 5, 6}));
}

TEST(SearchQuery, BytesOfOneCharacterHighlightItOnce) {
    const auto folded = SearchQuery::foldedBytes("日本 news");
    EXPECT_EQ(SearchQuery("本").hits(folded.bytes, folded.map()), (HitPositions{1}));
}

// A term that is found nowhere fails a score, but here it only adds no positions. The result
// follows the text's order, not the order of the terms, as "hub" is typed before "git".
TEST(SearchQuery, HighlightsUniteAllTermsInAscendingOrder) {
    EXPECT_EQ(SearchQuery("hub git zzz").hits("github", std::nullopt), (HitPositions{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(SearchQuery("").hits("github", std::nullopt), HitPositions{});
}

struct HitsCase {
    const char* term;
    const char* field;
    HitPositions positions;
};

class FuzzyMatchHits : public testing::TestWithParam<HitsCase> {};

// Called without a character map, so the positions are byte offsets into the field.
TEST_P(FuzzyMatchHits, MarksTheFirstSubstringElseTheBestSubsequence) {
    EXPECT_EQ(FuzzyMatch::hits(GetParam().term, GetParam().field), GetParam().positions)
        << GetParam().term << " in " << GetParam().field;
}

// In "gxxh gxh" the second word skips one byte instead of two and wins, so the highlight lands on
// 5 and 7. A match that scoring refuses, such as "ab" across the hyphen, marks nothing.
INSTANTIATE_TEST_SUITE_P(Cases, FuzzyMatchHits,
                         testing::Values(HitsCase{"", "github", {}}, HitsCase{"git", "mygit git", {2, 3, 4}},
                                         HitsCase{"g", "xgx", {1}}, HitsCase{"q", "xgx", {}},
                                         HitsCase{"gh", "github", {0, 3}}, HitsCase{"gthub", "github", {0, 2, 3, 4, 5}},
                                         // Equal words: the first keeps the highlight.
                                         HitsCase{"gh", "gxh gxh", {0, 2}}, HitsCase{"gh", "gxxh gxh", {5, 7}},
                                         HitsCase{"gb", "github", {}}, HitsCase{"ab", "a-b", {}}));

}  // namespace
}  // namespace norvale
