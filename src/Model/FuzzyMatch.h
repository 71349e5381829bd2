#pragma once

// The fuzzy scorer: whether a row matches what the user typed into the panel, how well, and which
// characters to light up.
//
// Everything is compared as bytes. The query and every candidate text are folded once (case, diacritics
// and width ignored, no locale) into UTF-8, so scoring a keystroke over thousands of tabs is byte
// comparison only. A term is looked for first as a plain substring of the title, the host and the path,
// and only then as a subsequence inside one word of the field. A substring hit always outranks a
// subsequence (at least 12 against at most 9.5, 10.8 in the host), so a term found as a substring in the
// title or host never reads the path, and a one-byte term only ever matches as a substring.
//
//   term "git"  title "my-github"   substring after a separator   2·3 + 10 + 6 = 22
//   term "gh"   title "github"      g.h...   points 2 + 3 (word starts with g) + 2, minus 2 skipped = 5
//
// Substring: 2 × term length + 10, plus 6 when its first occurrence starts a word; host scores count
// 0.9, path scores 0.6 and only when title and host give less than 10. Subsequence: the field's words
// longer than the term are tried from left to right, each with one greedy pass (the earliest possible
// byte every time, no backtracking): every hit adds one more than the length of the run of adjacent hits
// it ends, a word that starts with the term's first byte adds 3, and every byte passed over inside the
// match costs 1. Too many skips (more than 2 for a term under 4 bytes, more than half its length
// otherwise) reject the word, so scattered letters across a long title don't count as a match. The
// first word with the highest score wins.
//
// Cost: a term costs one substring search per field and, when that fails, one greedy pass over the
// field's words, each byte looked at about once; about 2.5 ms for a one-word query over 10,000 tabs.
// The greedy pass can miss a better alignment ("ac" in "aabc" takes the first "a" and pays two skips
// where the second would pay one); that is the price of no dynamic programming on every keystroke.
// Before any byte is compared, a 64-bit mask of the byte classes (each lower-case letter, each digit,
// everything else) turns away a tab lacking a class that the query holds. Folding happens once: tabs
// when the search index is built, the query once per change.

#include "Model/Tab/BrowserTab.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norvale {

// Byte positions in a field, or character indexes of its text, in ascending order, each once.
using HitPositions = std::vector<std::size_t>;

// For each byte of a folded text, the index (from 0) of the character of the original text it came from.
using CharacterMap = std::vector<std::size_t>;

// The searchable text of one tab, folded once when the panel builds its search index.
struct Searchable {
    BrowserTab tab;
    std::string title;  // folded title, or the folded URL when the title is empty
    std::string host;   // folded host without a leading "www.", the whole URL when it has none
    std::string path;   // folded URL from the first "/" after "://"; the whole URL when it has no "://"
    std::string profile;          // folded profile name; "incognito private" for a private tab without one
    std::string squashedProfile;  // `profile` without spaces, so "@person1" finds "Person 1"
    std::string browser;          // the browser's display name in lower case
    std::uint64_t mask = 0;       // byte classes of title, host and path together
    std::optional<CharacterMap> titleMap;  // only for a title that holds non-ASCII characters
    std::optional<CharacterMap> hostMap;

    explicit Searchable(BrowserTab source);
};

// What the user typed into the panel, parsed once per change.
struct SearchQuery {
    // A text folded into bytes, with the character of the unfolded text behind each byte.
    struct FoldedBytes {
        std::string bytes;
        // Absent for pure ASCII text, where byte and character positions coincide.
        std::optional<CharacterMap> characterOfByte;
    };

    std::vector<std::string> terms;      // folded words that are not scope words, in typed order
    std::vector<std::string> scopes;     // words typed with a leading "@", without it
    std::vector<std::string> termBytes;  // the UTF-8 bytes the scorer compares, one list per term
    std::vector<std::uint64_t> termMasks;

    SearchQuery() = default;
    explicit SearchQuery(std::string_view typed);

    static FoldedBytes foldedBytes(std::string_view text);

    // Whether the tab's profile holds every scope word (spaces in the name ignored or not), or its
    // browser's name begins with it.
    bool inScope(const Searchable& candidate) const;

    // The tab's score (higher is better), or nothing when it doesn't match. A query of scope words only
    // scores every tab in scope 0.
    std::optional<double> score(const Searchable& candidate) const;
    // The score of a single folded text (an application's name); scope words play no part.
    std::optional<double> score(std::string_view folded, std::uint64_t mask) const;
    // The score over three folded fields: every term must be found in one of them, and the terms' best
    // field scores add up.
    std::optional<double> score(std::string_view title, std::string_view host, std::string_view path) const;

    // The positions to light up in one folded field: byte positions, or the characters behind them when
    // the field's map is given.
    HitPositions hits(std::string_view folded, const std::optional<CharacterMap>& map) const;
};

namespace FuzzyMatch {

// Bits 0–25 for 'a'–'z', 26–35 for '0'–'9', bit 36 for any other byte.
std::uint64_t mask(std::string_view bytes);

// The byte positions of the term's match in the field: its first substring occurrence, else its best
// subsequence; nothing for an empty term or no match.
HitPositions hits(std::string_view term, std::string_view field);

}  // namespace FuzzyMatch

}  // namespace norvale
