// The small decisions of the panel's views: lit runs over user-perceived characters, the bottom bar's
// status, and which empty state shows.

#include "Panel/BarStatus.h"
#include "Panel/EmptyState.h"
#include "Panel/LitRuns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace norvale {
namespace {

// Checks three small functions with tables of cases: litRuns cuts a text into lit and unlit
// pieces, barStatus picks between a browser's problem and the count, and EmptyState::of picks a
// kind and its text. Each test walks its table and puts the case's name in the trace, so a failed
// expectation tells which row broke. The cases share no state, so their order within a table
// doesn't matter.
TEST(LitRuns, RunsChangeWhereLitCharactersStartAndEnd) {
    struct Case {
        const char* name;
        std::string text;
        // Positions count user-perceived characters, not bytes or code points: the two accented
        // letters and the "t" are five code points but three characters, so hit 2 is the last
        // letter.
        std::vector<std::size_t> hits;
        // Neighbours in the same state join into one run, so hits 0, 1 and 4 in "abcdef" give
        // "ab", "cd", "e", "f". A hit past the end lights nothing, and an empty text gives no runs
        // at all, even with a hit.
        std::vector<LitRun> runs;
    };
    const std::vector<Case> cases = {
        {"four runs", "abcdef", {0, 1, 4}, {{"ab", true}, {"cd", false}, {"e", true}, {"f", false}}},
        {"a hit past the end", "abcdef", {10}, {{"abcdef", false}}},
        {"no hits", "abcdef", {}, {{"abcdef", false}}},
        {"a letter with a combining mark is one character", "e\u0301te\u0301", {0, 2},
         {{"e\u0301", true}, {"t", false}, {"e\u0301", true}}},
        {"an emoji with a skin tone is one character", "\U0001F44D\U0001F3FDok", {1},
         {{"\U0001F44D\U0001F3FD", false}, {"o", true}, {"k", false}}},
        {"a family emoji is one character", "\U0001F468\u200D\U0001F469\u200D\U0001F467x", {0},
         {{"\U0001F468\u200D\U0001F469\u200D\U0001F467", true}, {"x", false}}},
        {"the whole text lit", "ab", {0, 1}, {{"ab", true}}},
        {"an empty text", "", {0}, {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(litRuns(test.text, test.hits), test.runs);
    }
}

TEST(BarStatus, TheFirstProblemByCodePointElseTheCount) {
    struct Case {
        const char* name;
        // The key only sets the order and the value is what shows. std::less<> compares strings by
        // code unit, so "Zen" comes before "arc" because "Z" is 0x5A and "a" is 0x61.
        std::map<std::string, std::string, std::less<>> problems;
        std::string status;
    };
    const std::vector<Case> cases = {
        {"Arc sorts before Safari", {{"Safari", "Safari failed"}, {"Arc", "Arc failed"}}, "Arc failed"},
        {"upper case before lower case", {{"arc", "lower"}, {"Zen", "upper"}}, "upper"},
        {"no problems: the count", {}, "12 tabs \u00B7 3 windows"},
        {"a long text as it stands", {{"Chrome", std::string(300, 'x')}}, std::string(300, 'x')},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(barStatus(test.problems, "12 tabs \u00B7 3 windows"), test.status);
    }
}

TEST(EmptyState, TheFirstThatAppliesShows) {
    using Kind = EmptyState::Kind;
    struct Case {
        const char* name;
        bool browsersRun;
        std::string query;
        bool everRead;
        Kind kind;
        std::string text;
    };
    // The rows fix an order of precedence: a missing browser beats a query, a query beats
    // everRead, and only an empty query lets everRead choose between reading and noTabs. So
    // "zebra" before the first read is noMatch, not reading.
    const std::vector<Case> cases = {
        {"no browser, whatever else", false, "abc", false, Kind::noBrowser, "No browser is open"},
        {"no browser, empty query", false, "", true, Kind::noBrowser, "No browser is open"},
        {"a query that found nothing", true, "zebra", false, Kind::noMatch, "No tab matches \u201Czebra\u201D"},
        {"a query with braces stays as typed", true, "{x}", true, Kind::noMatch, "No tab matches \u201C{x}\u201D"},
        {"never read yet", true, "", false, Kind::reading, ""},
        {"read and empty", true, "", true, Kind::noTabs, "No tabs yet"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        auto state = EmptyState::of(test.browsersRun, test.query, test.everRead);
        EXPECT_EQ(state.kind, test.kind);
        EXPECT_EQ(state.text, test.text);
    }
}

}  // namespace
}  // namespace norvale
