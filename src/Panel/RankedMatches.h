#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace norvale {

// Matches of one kind gathered while the query is scored, then put in the panel's order: the higher
// score first and, of equal scores, the one that came first in the list it was taken from. A position is
// a pair, so a saved tab is placed by its saved window first and its own place second however many tabs
// a saved window holds.
template <typename T>
class RankedMatches {
public:
    void add(T value, double score, std::size_t position, std::size_t within = 0) {
        found.push_back(Match{std::move(value), score, {position, within}});
    }
    bool empty() const { return found.empty(); }

    std::vector<T> ordered() && {
        std::stable_sort(found.begin(), found.end(), [](const Match& a, const Match& b) {
            if (a.score != b.score) return a.score > b.score;
            return a.position < b.position;
        });
        std::vector<T> values;
        values.reserve(found.size());
        for (Match& match : found) values.push_back(std::move(match.value));
        return values;
    }

private:
    struct Match {
        T value;
        double score = 0;
        std::pair<std::size_t, std::size_t> position;
    };
    std::vector<Match> found;
};

}  // namespace norvale
