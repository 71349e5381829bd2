#pragma once

// A text cut into runs of characters that are all lit or all unlit, for the panel's lit titles and
// details. Characters are user-perceived characters counted from 0, so a letter with its combining mark,
// or an emoji made of several code points, is one position.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace norvale {

struct LitRun {
    std::string text;
    bool lit = false;

    bool operator==(const LitRun&) const = default;
};

// The runs in order, starting unlit. Positions beyond the text light nothing; no hits gives the whole
// text as one unlit run (an empty text gives no run).
std::vector<LitRun> litRuns(std::string_view text, const std::vector<std::size_t>& hits);

}  // namespace norvale
