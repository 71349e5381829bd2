/*
 * Scores the shards of a list side by side into one shared vector, without a lock because each
 * entry has its own element.
 */
#include "Model/ParallelScores.h"

#include "Runtime/ShardedWork.h"

namespace norvale {

std::vector<std::optional<double>> ParallelScores::of(const SearchQuery& query, std::span<const Searchable> entries,
                                                      std::size_t shardSize) {
    std::vector<std::optional<double>> scores(entries.size());
    // The callback holds the locals by reference, so they must outlive the last shard.
    ShardedWork::run(entries.size(), shardSize, queues::searchShards, [&](std::size_t, std::size_t from, std::size_t to) {
        for (std::size_t position = from; position < to; ++position) scores[position] = query.score(entries[position]);
    });
    return scores;
}

}  // namespace norvale
