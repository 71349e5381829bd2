#include "Model/FuzzyMatch.h"

#include "Foundation/FoldTable.h"
#include "Foundation/Text.h"

#include <algorithm>
#include <array>
#include <utility>

namespace norvale {
namespace {

// Above any subsequence score (9.5), below any substring hit in title (12) or host (10.8): a term whose
// best title or host score reaches it can't be beaten by the path's 0.6 share.
constexpr double kPathThreshold = 10;
constexpr double kHostWeight = 0.9;
constexpr double kPathWeight = 0.6;
// A subsequence never reaches a substring hit, however well its letters line up.
constexpr double kSubsequenceCeiling = 9.5;

constexpr std::uint64_t kOtherByteBit = std::uint64_t{1} << 36;

// Word bytes: ASCII letters and digits and every byte of a non-ASCII character; the rest separate words.
constexpr std::array<bool, 256> kWordByte = [] {
    std::array<bool, 256> table{};
    for (int byte = 0; byte < 256; ++byte) {
        table[byte] = byte >= 0x80 || (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                      (byte >= '0' && byte <= '9');
    }
    return table;
}();

bool isWordByte(char byte) {
    return kWordByte[static_cast<unsigned char>(byte)];
}

bool isAscii(std::string_view text) {
    return std::ranges::all_of(text, [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
}

// Folding every title, host and address through Unicode costs more than all the scoring that follows;
// for ASCII text the three folds come down to lower-casing the letters.
std::string folded(std::string_view text) {
    if (!isAscii(text)) return text::folded(text);
    std::string result(text);
    for (char& byte : result) {
        if (byte >= 'A' && byte <= 'Z') byte = static_cast<char>(byte - 'A' + 'a');
    }
    return result;
}

// One non-empty term's score in one field, or nothing, and the positions it lights up when asked for, in
// one walk over the field that stops only at the bytes equal to the term's first byte.
//
// At each of them the term is tried as a substring; the first that holds it ends the walk (a substring
// beats any subsequence). The first of them in a word not tried yet also starts that word's greedy
// subsequence match: the term's first byte is taken there (the bytes ahead of it are free), each later
// byte at the earliest place at or after the byte behind the previous hit, and every byte passed over
// between hits counts as skipped. Only words longer than the term count: a word of the term's length
// either holds it as a substring or can't hold it. A word matching with too many skips is given up at
// the skip that is one too many.
std::optional<double> match(std::string_view term, std::string_view field, HitPositions* positions) {
    const std::size_t length = term.size();
    const std::size_t size = field.size();
    const char* bytes = field.data();
    const char* wanted = term.data();
    const char first = wanted[0];
    const std::size_t allowedSkips = length < 4 ? 2 : length / 2;
    // Words hold word bytes only, so a term starting with a separator is a substring or nothing.
    bool subsequenceDone = length < 2 || !isWordByte(first);
    std::optional<double> bestScore;
    HitPositions best;
    HitPositions candidate;
    // Where the last word tried ends: later first bytes before it lie in that word.
    std::size_t triedUntil = 0;
    for (std::size_t position = 0; position < size; ++position) {
        if (bytes[position] != first) continue;
        if (length <= size - position) {
            std::size_t matched = 1;
            while (matched < length && bytes[position + matched] == wanted[matched]) ++matched;
            if (matched == length) {
                if (positions != nullptr) {
                    positions->resize(length);
                    for (std::size_t index = 0; index < length; ++index) (*positions)[index] = position + index;
                }
                // Only the first occurrence is looked at, even when a later one would start a word.
                const bool startsWord = position == 0 || !isWordByte(bytes[position - 1]);
                return 2.0 * static_cast<double>(length) + 10 + (startsWord ? 6 : 0);
            }
        }
        if (subsequenceDone || position < triedUntil) continue;

        std::size_t start = position;
        while (start > triedUntil && isWordByte(bytes[start - 1])) --start;
        std::size_t matched = 1;
        std::size_t previous = position;
        std::size_t run = 1;
        std::size_t skipped = 0;
        // Wide enough for a pasted term of any length: a run of k hits adds about k²/2.
        std::int64_t points = 2;
        bool failed = false;
        if (positions != nullptr) candidate.assign({position});
        std::size_t at = position + 1;
        for (; matched < length && at < size && isWordByte(bytes[at]); ++at) {
            if (bytes[at] == wanted[matched]) {
                run = at == previous + 1 ? run + 1 : 1;
                points += static_cast<std::int64_t>(run) + 1;
                previous = at;
                ++matched;
                if (positions != nullptr) candidate.push_back(at);
            } else if (++skipped > allowedSkips) {
                failed = true;
                break;
            }
        }
        while (at < size && isWordByte(bytes[at])) ++at;
        triedUntil = at;
        if (failed || matched < length || at - start <= length) continue;
        if (start == position) points += 3;
        const double score = std::min(kSubsequenceCeiling, static_cast<double>(points - static_cast<std::int64_t>(skipped)));
        // Ties keep the earlier word.
        if (!bestScore || score > *bestScore) {
            bestScore = score;
            if (positions != nullptr) std::swap(best, candidate);
            // No later word can beat the ceiling strictly; only a substring still can.
            if (score >= kSubsequenceCeiling) subsequenceDone = true;
        }
    }
    if (positions != nullptr) *positions = bestScore ? std::move(best) : HitPositions{};
    return bestScore;
}

// A field's bytes with their byte classes: a term holding a class the field lacks can't be in it, neither
// as a substring nor as a subsequence, so the field is passed over unread.
struct Field {
    std::string_view bytes;
    std::uint64_t mask = ~std::uint64_t{0};
};

// One term's score in one field, or nothing.
std::optional<double> fieldScore(std::string_view term, std::uint64_t termMask, Field candidate) {
    if (term.empty()) return 0.0;
    if ((termMask & ~candidate.mask) != 0) return std::nullopt;
    return match(term, candidate.bytes, nullptr);
}

std::optional<double> larger(std::optional<double> left, std::optional<double> right) {
    if (!left) return right;
    if (!right) return left;
    return std::max(*left, *right);
}

bool hasClassesOf(std::uint64_t available, const std::vector<std::uint64_t>& termMasks) {
    return std::ranges::all_of(termMasks, [available](std::uint64_t termMask) { return (termMask & ~available) == 0; });
}

// Every term's best weighted field score, added up; nothing when one term is found in no field.
std::optional<double> combinedScore(const std::vector<std::string>& termBytes, const std::vector<std::uint64_t>& termMasks,
                                    Field title, Field host, Field path) {
    double total = 0;
    for (std::size_t index = 0; index < termBytes.size(); ++index) {
        const std::string& term = termBytes[index];
        const std::uint64_t termMask = termMasks[index];
        const std::optional<double> titleScore = fieldScore(term, termMask, title);
        std::optional<double> hostScore = fieldScore(term, termMask, host);
        if (hostScore) *hostScore *= kHostWeight;
        std::optional<double> termScore = larger(titleScore, hostScore);
        if (!termScore || *termScore < kPathThreshold) {
            std::optional<double> pathScore = fieldScore(term, termMask, path);
            if (pathScore) *pathScore *= kPathWeight;
            termScore = larger(termScore, pathScore);
        }
        if (!termScore) return std::nullopt;
        total += *termScore;
    }
    return total;
}

}  // namespace

namespace FuzzyMatch {

std::uint64_t mask(std::string_view bytes) {
    std::uint64_t result = 0;
    for (const char value : bytes) {
        const auto byte = static_cast<unsigned char>(value);
        if (byte >= 'a' && byte <= 'z') {
            result |= std::uint64_t{1} << (byte - 'a');
        } else if (byte >= '0' && byte <= '9') {
            result |= std::uint64_t{1} << (byte - '0' + 26);
        } else {
            result |= kOtherByteBit;
        }
    }
    return result;
}

HitPositions hits(std::string_view term, std::string_view field) {
    HitPositions positions;
    if (!term.empty()) match(term, field, &positions);
    return positions;
}

}  // namespace FuzzyMatch

CharacterMapView Searchable::titleMap() const {
    if (!hasTitleMap) return std::nullopt;
    return std::span<const std::uint32_t>(maps, titleLength);
}

CharacterMapView Searchable::hostMap() const {
    if (!hasHostMap) return std::nullopt;
    return std::span<const std::uint32_t>(maps + (hasTitleMap ? titleLength : 0), hostLength);
}

CharacterMapView SearchQuery::FoldedBytes::map() const {
    if (!characterOfByte) return std::nullopt;
    return std::span<const std::uint32_t>(*characterOfByte);
}

bool SearchQuery::appendFolded(std::string_view text, std::string& bytes, CharacterMap& characterOfByte) {
    if (isAscii(text)) {
        const std::size_t from = bytes.size();
        bytes += text;
        for (std::size_t at = from; at < bytes.size(); ++at) {
            if (bytes[at] >= 'A' && bytes[at] <= 'Z') bytes[at] = static_cast<char>(bytes[at] - 'A' + 'a');
        }
        return false;
    }
    // Most titles in any script fold one code point at a time; only texts with marks, joiners, jamo or
    // flags need the whole Unicode folding and its character boundaries.
    if (FoldTable::shared().fold(text, bytes, characterOfByte)) return true;

    std::string whole = text::folded(text);
    const std::vector<std::size_t> foldedBounds = text::characterBoundaries(whole);
    const std::vector<std::size_t> originalBounds = text::characterBoundaries(text);
    if (foldedBounds.size() == originalBounds.size()) {
        // Folding kept one character for each: the folded text's characters stand for the original ones.
        bytes += whole;
        for (std::size_t character = 0; character + 1 < foldedBounds.size(); ++character) {
            const std::size_t width = foldedBounds[character + 1] - foldedBounds[character];
            characterOfByte.insert(characterOfByte.end(), width, static_cast<std::uint32_t>(character));
        }
        return true;
    }
    // "ß" to "ss", "ﬁ" to "fi": folding changed the count, so each original character is folded on its
    // own and every byte it gives points back at it.
    for (std::size_t character = 0; character + 1 < originalBounds.size(); ++character) {
        const std::size_t from = originalBounds[character];
        const std::string piece = folded(text.substr(from, originalBounds[character + 1] - from));
        bytes += piece;
        characterOfByte.insert(characterOfByte.end(), piece.size(), static_cast<std::uint32_t>(character));
    }
    return true;
}

SearchQuery::FoldedBytes SearchQuery::foldedBytes(std::string_view text) {
    FoldedBytes result;
    CharacterMap map;
    if (appendFolded(text, result.bytes, map)) result.characterOfByte = std::move(map);
    return result;
}

SearchQuery::SearchQuery(std::string_view typed) {
    for (std::string& word : text::splitAt(folded(typed), text::CharacterClass::whitespaceAndNewline)) {
        if (word.starts_with('@')) {
            if (text::characterCount(word) >= 2) scopes.push_back(word.substr(1));
            continue;
        }
        termMasks.push_back(FuzzyMatch::mask(word));
        termBytes.push_back(word);
        terms.push_back(std::move(word));
    }
}

bool SearchQuery::inScope(const Searchable& candidate) const {
    return std::ranges::all_of(scopes, [&candidate](const std::string& scope) {
        return candidate.profile().find(scope) != std::string_view::npos ||
               candidate.squashedProfile().find(scope) != std::string_view::npos || candidate.browser().starts_with(scope);
    });
}

std::optional<double> SearchQuery::score(const Searchable& candidate) const {
    if (!inScope(candidate)) return std::nullopt;
    if (!hasClassesOf(candidate.mask, termMasks)) return std::nullopt;
    return combinedScore(termBytes, termMasks, {candidate.title(), candidate.titleMask},
                         {candidate.host(), candidate.hostMask}, {candidate.path(), candidate.pathMask});
}

std::optional<double> SearchQuery::score(std::string_view folded, std::uint64_t mask) const {
    if (!hasClassesOf(mask, termMasks)) return std::nullopt;
    return score(folded, {}, {});
}

std::optional<double> SearchQuery::score(std::string_view title, std::string_view host, std::string_view path) const {
    return combinedScore(termBytes, termMasks, {title}, {host}, {path});
}

HitPositions SearchQuery::hits(std::string_view folded, CharacterMapView map) const {
    HitPositions united;
    for (const std::string& term : termBytes) {
        for (const std::size_t position : FuzzyMatch::hits(term, folded)) {
            united.push_back(map ? (*map)[position] : position);
        }
    }
    std::ranges::sort(united);
    const auto repeated = std::ranges::unique(united);
    united.erase(repeated.begin(), repeated.end());
    return united;
}

}  // namespace norvale
