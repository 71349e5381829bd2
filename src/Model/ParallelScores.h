#pragma once

// The scores of a query over a long list of searchable tabs, worked out on several cores: the list is cut
// in order into shards of at least `kShardSize` entries, scored side by side on the main loop and the
// "SearchShards" queue (ShardedWork). Each entry's score lands at the entry's own position, so the
// result, and any ranking made from it, is what one thread gives.

#include "Model/FuzzyMatch.h"

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace norvale {

class ParallelScores {
public:
    // Below two shards of this size the threads cost more than they save (bench/FuzzyMatch.cpp).
    static constexpr std::size_t kShardSize = 4096;

    // One score per entry, none where the entry doesn't match. Main loop, or any thread that owns no
    // background job (off the loop the list is scored on the calling thread alone).
    static std::vector<std::optional<double>> of(const SearchQuery& query, std::span<const Searchable> entries,
                                                 std::size_t shardSize = kShardSize);
};

}  // namespace norvale
