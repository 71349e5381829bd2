#include "Model/FuzzyMatch.h"

#include "Foundation/Text.h"

#include <algorithm>
#include <cstring>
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

bool isWordByte(unsigned char byte) {
    return byte >= 0x80 || (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9');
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

// The greedy match of the term in one word [start, end) of the field, as (points − skipped bytes)
// before the ceiling; nothing when the word lacks a byte or the match skips too much.
std::optional<double> segmentScore(std::string_view term, std::string_view field, std::size_t start, std::size_t end,
                                   HitPositions* positions) {
    const std::size_t allowedSkips = term.size() < 4 ? 2 : term.size() / 2;
    const char* segment = field.data() + start;
    const std::size_t length = end - start;
    // Bytes ahead of the first hit are free: the term may start anywhere in the word.
    const void* first = std::memchr(segment, term[0], length);
    if (first == nullptr) return std::nullopt;
    std::size_t previous = static_cast<std::size_t>(static_cast<const char*>(first) - segment);
    if (positions != nullptr) positions->assign({start + previous});
    // Wide enough for a pasted term of any length: a run of k hits adds about k²/2.
    std::int64_t points = 2;
    if (segment[0] == term[0]) points += 3;
    std::size_t run = 1;
    std::size_t skipped = 0;
    for (std::size_t index = 1; index < term.size(); ++index) {
        const std::size_t from = previous + 1;
        if (from >= length) return std::nullopt;
        const void* found = std::memchr(segment + from, term[index], length - from);
        if (found == nullptr) return std::nullopt;
        const std::size_t hit = static_cast<std::size_t>(static_cast<const char*>(found) - segment);
        skipped += hit - from;
        if (skipped > allowedSkips) return std::nullopt;
        run = hit == from ? run + 1 : 1;
        points += static_cast<std::int64_t>(run) + 1;
        previous = hit;
        if (positions != nullptr) positions->push_back(start + hit);
    }
    return static_cast<double>(points - static_cast<std::int64_t>(skipped));
}

// The best subsequence match of a term of two bytes or more among the field's words, and its positions
// when asked for. Only words longer than the term are tried: a word of the term's length either holds
// it as a substring, which was looked for already, or can't hold it.
std::optional<double> best(std::string_view term, std::string_view field, HitPositions* positions) {
    std::optional<double> bestScore;
    HitPositions candidate;
    HitPositions* candidatePositions = positions != nullptr ? &candidate : nullptr;
    std::size_t start = 0;
    while (start < field.size()) {
        while (start < field.size() && !isWordByte(static_cast<unsigned char>(field[start]))) ++start;
        std::size_t end = start;
        while (end < field.size() && isWordByte(static_cast<unsigned char>(field[end]))) ++end;
        if (end - start > term.size()) {
            if (const auto points = segmentScore(term, field, start, end, candidatePositions)) {
                const double score = std::min(kSubsequenceCeiling, *points);
                // Ties keep the earlier word.
                if (!bestScore || score > *bestScore) {
                    bestScore = score;
                    if (positions != nullptr) std::swap(*positions, candidate);
                    // Nothing later can beat the ceiling strictly.
                    if (score >= kSubsequenceCeiling) break;
                }
            }
        }
        start = end;
    }
    return bestScore;
}

// One term's score in one field, or nothing.
std::optional<double> fieldScore(std::string_view term, std::string_view field) {
    if (term.empty()) return 0.0;
    const std::size_t position = field.find(term);
    if (position != std::string_view::npos) {
        // Only the first occurrence is looked at, even when a later one would start a word.
        const bool startsWord = position == 0 || !isWordByte(static_cast<unsigned char>(field[position - 1]));
        return 2.0 * static_cast<double>(term.size()) + 10 + (startsWord ? 6 : 0);
    }
    if (term.size() >= 2) return best(term, field, nullptr);
    return std::nullopt;
}

std::optional<double> larger(std::optional<double> left, std::optional<double> right) {
    if (!left) return right;
    if (!right) return left;
    return std::max(*left, *right);
}

bool hasClassesOf(std::uint64_t available, const std::vector<std::uint64_t>& termMasks) {
    return std::ranges::all_of(termMasks, [available](std::uint64_t termMask) { return (termMask & ~available) == 0; });
}

// The URL from the first "/" after "://": path, query and fragment together.
std::string pathOf(const std::string& foldedURL) {
    const std::size_t scheme = foldedURL.find("://");
    if (scheme == std::string::npos) return foldedURL;
    const std::size_t slash = foldedURL.find('/', scheme + 3);
    if (slash == std::string::npos) return {};
    return foldedURL.substr(slash);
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
    if (term.empty()) return positions;
    const std::size_t position = field.find(term);
    if (position != std::string_view::npos) {
        for (std::size_t index = 0; index < term.size(); ++index) positions.push_back(position + index);
        return positions;
    }
    if (term.size() >= 2) best(term, field, &positions);
    return positions;
}

}  // namespace FuzzyMatch

SearchQuery::FoldedBytes SearchQuery::foldedBytes(std::string_view text) {
    if (isAscii(text)) return {folded(text), std::nullopt};
    std::string whole = text::folded(text);

    FoldedBytes result;
    const std::vector<std::size_t> foldedBounds = text::characterBoundaries(whole);
    const std::vector<std::size_t> originalBounds = text::characterBoundaries(text);
    if (foldedBounds.size() == originalBounds.size()) {
        // Folding kept one character for each: the folded text's characters stand for the original ones.
        result.bytes = std::move(whole);
        result.characterOfByte.emplace();
        for (std::size_t character = 0; character + 1 < foldedBounds.size(); ++character) {
            const std::size_t width = foldedBounds[character + 1] - foldedBounds[character];
            result.characterOfByte->insert(result.characterOfByte->end(), width, character);
        }
        return result;
    }
    // "ß" to "ss", "ﬁ" to "fi": folding changed the count, so each original character is folded on its
    // own and every byte it gives points back at it.
    result.characterOfByte.emplace();
    for (std::size_t character = 0; character + 1 < originalBounds.size(); ++character) {
        const std::size_t from = originalBounds[character];
        const std::string piece = folded(text.substr(from, originalBounds[character + 1] - from));
        result.bytes += piece;
        result.characterOfByte->insert(result.characterOfByte->end(), piece.size(), character);
    }
    return result;
}

Searchable::Searchable(BrowserTab source) : tab(std::move(source)) {
    SearchQuery::FoldedBytes foldedTitle = SearchQuery::foldedBytes(tab.title.empty() ? tab.url : tab.title);
    title = std::move(foldedTitle.bytes);
    titleMap = std::move(foldedTitle.characterOfByte);
    SearchQuery::FoldedBytes foldedHost = SearchQuery::foldedBytes(tab.host());
    host = std::move(foldedHost.bytes);
    hostMap = std::move(foldedHost.characterOfByte);
    path = pathOf(folded(tab.url));
    if (tab.profile) {
        profile = folded(tab.profile->name);
    } else if (tab.isPrivate) {
        profile = folded("incognito private");
    }
    squashedProfile = profile;
    std::erase(squashedProfile, ' ');
    browser = text::lowercased(tab.browser.name);
    mask = FuzzyMatch::mask(title) | FuzzyMatch::mask(host) | FuzzyMatch::mask(path);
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
        return candidate.profile.find(scope) != std::string::npos ||
               candidate.squashedProfile.find(scope) != std::string::npos || candidate.browser.starts_with(scope);
    });
}

std::optional<double> SearchQuery::score(const Searchable& candidate) const {
    if (!inScope(candidate)) return std::nullopt;
    if (!hasClassesOf(candidate.mask, termMasks)) return std::nullopt;
    return score(candidate.title, candidate.host, candidate.path);
}

std::optional<double> SearchQuery::score(std::string_view folded, std::uint64_t mask) const {
    if (!hasClassesOf(mask, termMasks)) return std::nullopt;
    return score(folded, {}, {});
}

std::optional<double> SearchQuery::score(std::string_view title, std::string_view host, std::string_view path) const {
    double total = 0;
    for (const std::string& term : termBytes) {
        const std::optional<double> titleScore = fieldScore(term, title);
        std::optional<double> hostScore = fieldScore(term, host);
        if (hostScore) *hostScore *= kHostWeight;
        std::optional<double> termScore = larger(titleScore, hostScore);
        if (!termScore || *termScore < kPathThreshold) {
            std::optional<double> pathScore = fieldScore(term, path);
            if (pathScore) *pathScore *= kPathWeight;
            termScore = larger(termScore, pathScore);
        }
        if (!termScore) return std::nullopt;
        total += *termScore;
    }
    return total;
}

HitPositions SearchQuery::hits(std::string_view folded, const std::optional<CharacterMap>& map) const {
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
