/*
 * Cuts a count of items into index ranges, dispatches all but the first, works that one itself and
 * drains the queue before returning.
 */
#include "Runtime/ShardedWork.h"

#include "Runtime/MainLoop.h"

#include <algorithm>

namespace norvale {

std::size_t ShardedWork::run(std::size_t count, std::size_t minimum, const BackgroundQueue& queue,
                             const std::function<void(std::size_t shard, std::size_t from, std::size_t to)>& work) {
    // 100 items, a minimum of 20 and width 3 give min(4, 5) = 4 shards of 25.
    const std::size_t shards = std::min<std::size_t>(std::size_t(std::max(queue.width, 0)) + 1, count / std::max<std::size_t>(minimum, 1));
    if (shards < 2 || !MainLoop::isInstalled() || !MainLoop::current().isLoopThread()) {
        work(0, 0, count);
        return 1;
    }
    const std::size_t size = (count + shards - 1) / shards;
    for (std::size_t shard = 1; shard < shards; ++shard) {
        const std::size_t from = shard * size;
        const std::size_t to = std::min(count, from + size);
        dispatch(queue, [&work, shard, from, to] { work(shard, from, to); });
    }
    work(0, 0, std::min(count, size));
    // The jobs hold `work` by reference, so they must end before this call does.
    MainLoop::current().background().drain(&queue);
    return shards;
}

}  // namespace norvale
