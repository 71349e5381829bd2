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
// Cost: a term costs one walk over each field it is looked for in, stopping only at the bytes equal to
// its first byte, where the substring is tried and the first in each word starts that word's greedy
// match; each byte is looked at about once, with plain loops. About 0.3 ms for a one-word query over
// 10,000 tabs, 0.9 ms for a subsequence. The greedy pass can miss a better alignment ("ac" in "aabc"
// takes the first "a" and pays two skips where the second would pay one); that is the price of no
// dynamic programming on every keystroke.
// Before any byte is compared, a 64-bit mask of the byte classes (each lower-case letter, each digit,
// everything else) turns away a tab lacking a class that the query holds, and each field's own mask a
// field lacking a class of the term. Folding happens once: tabs when the search index is built
// (`SearchIndex`), the query once per change.

#include "Tab/BrowserTab.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace norvale {

// Byte positions in a field, or character indexes of its text, in ascending order, each once.
using HitPositions = std::vector<std::size_t>;

// For each byte of a folded text, the index (from 0) of the character of the original text it came from.
using CharacterMap = std::vector<std::uint32_t>;
// A map kept in the search index; absent for pure ASCII text, where byte and character positions coincide.
using CharacterMapView = std::optional<std::span<const std::uint32_t>>;

class SearchIndex;

// The searchable text of one tab, folded once when the panel builds its search index. It points into the
// index: at its tab in the tab list the index was built from, and at its folded bytes in the index's
// storage, so it lives as long as the index does.
class Searchable {
public:
    const BrowserTab& tab() const { return *source; }
    // The folded title, or the folded URL when the title is empty.
    std::string_view title() const { return {text, titleLength}; }
    // The folded host without a leading "www.", the whole URL when it has none.
    std::string_view host() const { return {text + titleLength, hostLength}; }
    // The folded URL from the first "/" after "://"; the whole URL when it has no "://".
    std::string_view path() const { return {text + titleLength + hostLength, pathLength}; }
    // The folded profile name; "incognito private" for a private tab without one.
    std::string_view profile() const { return {scope, profileLength}; }
    // `profile` without spaces, so "@person1" finds "Person 1".
    std::string_view squashedProfile() const { return {scope + profileLength, squashedLength}; }
    // The browser's display name in lower case.
    std::string_view browser() const { return {scope + profileLength + squashedLength, browserLength}; }
    // Only for a title or host that holds non-ASCII characters.
    CharacterMapView titleMap() const;
    CharacterMapView hostMap() const;

    std::uint64_t mask = 0;       // byte classes of title, host and path together
    std::uint64_t titleMask = 0;  // and of each field apart, so a field lacking a term's class goes unread
    std::uint64_t hostMask = 0;
    std::uint64_t pathMask = 0;

private:
    friend class SearchIndex;

    const BrowserTab* source = nullptr;
    const char* text = nullptr;   // title, host and path, one after the other
    const char* scope = nullptr;  // profile, squashed profile and browser, shared by tabs that have them alike
    const std::uint32_t* maps = nullptr;  // the title's map, then the host's
    std::uint32_t titleLength = 0;
    std::uint32_t hostLength = 0;
    std::uint32_t pathLength = 0;
    std::uint32_t profileLength = 0;
    std::uint32_t squashedLength = 0;
    std::uint32_t browserLength = 0;
    bool hasTitleMap = false;
    bool hasHostMap = false;
};

// What the user typed into the panel, parsed once per change.
struct SearchQuery {
    // A text folded into bytes, with the character of the unfolded text behind each byte.
    struct FoldedBytes {
        std::string bytes;
        // Absent for pure ASCII text, where byte and character positions coincide.
        std::optional<CharacterMap> characterOfByte;

        CharacterMapView map() const;
    };

    // Appends the folded bytes of the text and, when it holds a byte from 0x80 up, its map; answers
    // whether a map was appended. The search index folds every tab through it into one storage.
    static bool appendFolded(std::string_view text, std::string& bytes, CharacterMap& characterOfByte);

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
    HitPositions hits(std::string_view folded, CharacterMapView map) const;
};

namespace FuzzyMatch {

// Bits 0–25 for 'a'–'z', 26–35 for '0'–'9', bit 36 for any other byte.
std::uint64_t mask(std::string_view bytes);

// The byte positions of the term's match in the field: its first substring occurrence, else its best
// subsequence; nothing for an empty term or no match.
HitPositions hits(std::string_view term, std::string_view field);

}  // namespace FuzzyMatch

}  // namespace norvale
