#pragma once

// The copies a store kept in the defaults of a stored value it could not read, in the order of their
// keys (oldest first within a run of the clock).

#include "Platform/Defaults.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace norvale::testing {

inline std::vector<std::pair<std::string, PlistValue>> keptValues(const DefaultsDomain& defaults, std::string_view key) {
    std::vector<std::pair<std::string, PlistValue>> kept;
    const std::string prefix = std::string(key) + ".unreadable";
    for (const auto& [name, value] : defaults.all())
        if (name.starts_with(prefix)) kept.emplace_back(name, value);
    return kept;
}

}  // namespace norvale::testing
