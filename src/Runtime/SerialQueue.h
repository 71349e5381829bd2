#pragma once

#include "Runtime/Task.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace norvale {

// A named thread that runs jobs one at a time, in the order they were given.
class SerialQueue {
public:
    explicit SerialQueue(std::string label);
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    const std::string& label() const { return name; }

    // Queues `job` without waiting for it.
    void async(std::function<void()> job);

    // `co_await queue.run(work)`: runs `work` on this queue after the jobs before it, then resumes the
    // caller on the main loop with the result.
    template <typename Work>
    auto run(Work work) {
        return detail::OffLoopAwaiter<Work, Enqueue>(std::move(work), Enqueue{this});
    }

    // True on this queue's own thread.
    bool isCurrent() const;

private:
    struct Enqueue {
        SerialQueue* queue;
        void operator()(std::function<void()> job) const { queue->async(std::move(job)); }
    };

    void drain();

    std::string name;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    bool stopping = false;
    std::thread thread;
};

}  // namespace norvale
