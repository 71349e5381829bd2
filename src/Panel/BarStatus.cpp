/*
 * Chooses the status line by one scan over the problems, keeping nothing between calls.
 */
#include "Panel/BarStatus.h"

#include "Foundation/Text.h"

#include <algorithm>

namespace norvale {

std::string barStatus(const std::map<std::string, std::string, std::less<>>& problems, const std::string& countLabel) {
    if (problems.empty()) return countLabel;
    auto first = std::min_element(problems.begin(), problems.end(), [](const auto& left, const auto& right) {
        return text::scalars(left.first) < text::scalars(right.first);
    });
    // The early return leaves at least one entry here, so `first` can be dereferenced.
    return first->second;
}

}  // namespace norvale
