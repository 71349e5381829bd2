#pragma once

// The background executor of the running program: each lane has up to its queue's width of threads, made
// on first use and kept until `finish`, which lets every queued job run and then joins the threads.

#include "Runtime/Background.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace norvale {

class ThreadedBackground : public Background {
public:
    // `ended` is told, on the job's thread and after the job, each time a job ends.
    explicit ThreadedBackground(std::function<void()> ended = {});
    ~ThreadedBackground() override;
    ThreadedBackground(const ThreadedBackground&) = delete;
    ThreadedBackground& operator=(const ThreadedBackground&) = delete;

    void submit(const void* lane, const BackgroundQueue& queue, Job job) override;
    void drain(const void* lane) override;
    void finish() override;

    // Jobs given and not yet ended, on every lane.
    int inFlight() const;
    // The label of the first lane with a job given and not yet ended; empty when none.
    std::string busyQueue() const;

private:
    struct Lane {
        const void* key;
        const BackgroundQueue* queue;
        std::deque<Job> jobs;
        int running = 0;
        std::vector<std::thread> threads;
    };

    void work(Lane& lane);

    std::function<void()> ended;
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::unique_ptr<Lane>> lanes;  // in the order of first use
    bool stopping = false;
};

}  // namespace norvale
