/*
 * Walks a text character by character and merges neighbours of the same lit state into runs.
 */
#include "Panel/LitRuns.h"

#include "Foundation/Text.h"

#include <unordered_set>

namespace norvale {

std::vector<LitRun> litRuns(std::string_view text, const std::vector<std::size_t>& hits) {
    std::vector<LitRun> runs;
    if (text.empty()) return runs;
    if (hits.empty()) {
        runs.push_back({std::string(text), false});
        return runs;
    }
    std::unordered_set<std::size_t> lit(hits.begin(), hits.end());
    // Where each character starts, then the text's end.
    auto boundaries = text::characterBoundaries(text);
    LitRun current;
    // The last boundary only closes the last slice: "abc" has four, and a hit at 1 gives "a", lit
    // "b", "c".
    for (std::size_t position = 0; position + 1 < boundaries.size(); ++position) {
        bool isLit = lit.contains(position);
        if (isLit != current.lit) {
            // When the first character is lit, the state flips while `current` is still empty, and
            // that empty run is dropped.
            if (!current.text.empty()) runs.push_back(std::move(current));
            current = LitRun{{}, isLit};
        }
        current.text.append(text.substr(boundaries[position], boundaries[position + 1] - boundaries[position]));
    }
    if (!current.text.empty()) runs.push_back(std::move(current));
    return runs;
}

}  // namespace norvale
