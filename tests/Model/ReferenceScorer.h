/*
 * Scores a list of search terms against a title, host and path, and gives the bytes to mark for
 * one term in one field. For each field a whole occurrence of the term is tried first; only if
 * there is none are the field's words searched for the term's bytes in order with small gaps.
 * Bytes are compared as they are, so a caller that wants case ignored must fold both sides
 * beforehand. Nothing is kept between calls.
 */
#pragma once

// The scorer as it first stood: plain library searches (string find, memchr) over each field, with no
// per-field masks. The fast scorer must give the same scores, hits and order; the comparison tests hold
// it against this one on random and realistic fields.

#include "Model/FuzzyMatch.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace norvale::reference {

// Bytes from 0x80 up count as parts of a word, so a UTF-8 character of several bytes is never
// split. The parameter is unsigned because a plain char may be negative there.
inline bool isWordByte(unsigned char byte) {
    return byte >= 0x80 || (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9');
}

// Needs a non-empty term and a non-empty range. Each byte takes the nearest later hit, with no
// second try from another start. For "wrk" in "work": w gives 2 and 3 for opening the word, r
// after a gap gives 2, k right behind it gives 3; less one skipped byte that makes 9.
inline std::optional<double> segmentScore(std::string_view term, std::string_view field, std::size_t start,
                                          std::size_t end, HitPositions* positions) {
    // Terms of up to five bytes may skip two bytes, one of six bytes three. Bytes before the first
    // hit aren't counted; they only cost the bonus for opening the word.
    const std::size_t allowedSkips = term.size() < 4 ? 2 : term.size() / 2;
    const char* segment = field.data() + start;
    const std::size_t length = end - start;
    const void* first = std::memchr(segment, term[0], length);
    if (first == nullptr) return std::nullopt;
    std::size_t previous = static_cast<std::size_t>(static_cast<const char*>(first) - segment);
    // Positions count from the start of the field, not of the word. Assigning also clears what an
    // earlier word left in the list.
    if (positions != nullptr) positions->assign({start + previous});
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
        // Adjacent hits earn more the longer they run: 3 for the second in a row, 4 for the third.
        // A gap sets the run back to 1, which earns 2.
        run = hit == from ? run + 1 : 1;
        points += static_cast<std::int64_t>(run) + 1;
        previous = hit;
        if (positions != nullptr) positions->push_back(start + hit);
    }
    return static_cast<double>(points - static_cast<std::int64_t>(skipped));
}

// The caller's positions are written only when a word matches, so they stay as they were if none
// does.
inline std::optional<double> best(std::string_view term, std::string_view field, HitPositions* positions) {
    std::optional<double> bestScore;
    HitPositions candidate;
    HitPositions* candidatePositions = positions != nullptr ? &candidate : nullptr;
    std::size_t start = 0;
    while (start < field.size()) {
        while (start < field.size() && !isWordByte(static_cast<unsigned char>(field[start]))) ++start;
        std::size_t end = start;
        while (end < field.size() && isWordByte(static_cast<unsigned char>(field[end]))) ++end;
        // The word must be longer than the term. At equal length only the term itself could match,
        // and the callers have already looked for that.
        if (end - start > term.size()) {
            if (const auto points = segmentScore(term, field, start, end, candidatePositions)) {
                // The cap keeps a loose match below any whole one, which scores at least 12.
                const double score = std::min(9.5, *points);
                // On a tie the earlier word stays. The swap leaves the old positions in the
                // candidate, where the next attempt overwrites them.
                if (!bestScore || score > *bestScore) {
                    bestScore = score;
                    if (positions != nullptr) std::swap(*positions, candidate);
                    if (score >= 9.5) break;
                }
            }
        }
        start = end;
    }
    return bestScore;
}

inline std::optional<double> fieldScore(std::string_view term, std::string_view field) {
    if (term.empty()) return 0.0;
    const std::size_t position = field.find(term);
    if (position != std::string_view::npos) {
        // Only the first occurrence is looked at. "mail" in "gmail mail" is found at 1, after a
        // word byte, and scores 18; in "mail" it scores 24.
        const bool startsWord = position == 0 || !isWordByte(static_cast<unsigned char>(field[position - 1]));
        return 2.0 * static_cast<double>(term.size()) + 10 + (startsWord ? 6 : 0);
    }
    if (term.size() >= 2) return best(term, field, nullptr);
    return std::nullopt;
}

// An empty score means no match, which is not the same as 0.
inline std::optional<double> larger(std::optional<double> left, std::optional<double> right) {
    if (!left) return right;
    if (!right) return left;
    return std::max(*left, *right);
}

// Each term must match in at least one field, or the whole entry has no score. With no terms at
// all the score is 0.
inline std::optional<double> score(const std::vector<std::string>& termBytes, std::string_view title,
                                   std::string_view host, std::string_view path) {
    double total = 0;
    for (const std::string& term : termBytes) {
        const std::optional<double> titleScore = fieldScore(term, title);
        std::optional<double> hostScore = fieldScore(term, host);
        if (hostScore) *hostScore *= 0.9;
        std::optional<double> termScore = larger(titleScore, hostScore);
        // A whole match gives at least 12 in the title and 10.8 in the host, a loose one at most
        // 9.5. So for a non-empty term the path is searched exactly when neither title nor host
        // contains it whole.
        if (!termScore || *termScore < 10) {
            std::optional<double> pathScore = fieldScore(term, path);
            if (pathScore) *pathScore *= 0.6;
            termScore = larger(termScore, pathScore);
        }
        if (!termScore) return std::nullopt;
        total += *termScore;
    }
    return total;
}

// Makes the same choices as fieldScore, so the marked bytes are those that were scored. An empty
// list means an empty term or no match.
inline HitPositions hits(std::string_view term, std::string_view field) {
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

}  // namespace norvale::reference
