#pragma once

// One piece of work over a long list cut into shards, the shards worked side by side: the first on the
// calling thread (the main loop), the others on a background queue, and the call returns once every shard
// is done. The shards are contiguous and in order, so work that writes each item's result at its own
// place gives what one thread gives. A list shorter than two shards, or a call off the main loop, is
// worked on the calling thread alone, as one shard.

#include "Runtime/Background.h"

#include <cstddef>
#include <functional>

namespace norvale {

class ShardedWork {
public:
    // `work(shard, from, to)` for each shard of items [from, to); every shard holds at least `minimum`
    // items, and there are at most the queue's width plus one. Answers how many shards there were.
    static std::size_t run(std::size_t count, std::size_t minimum, const BackgroundQueue& queue,
                           const std::function<void(std::size_t shard, std::size_t from, std::size_t to)>& work);
};

}  // namespace norvale
