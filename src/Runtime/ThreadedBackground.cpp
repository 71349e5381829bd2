#include "Runtime/ThreadedBackground.h"

#include <pthread.h>

#include <algorithm>

namespace norvale {

ThreadedBackground::ThreadedBackground(std::function<void()> ended) : ended(std::move(ended)) {}

ThreadedBackground::~ThreadedBackground() { finish(); }

void ThreadedBackground::submit(const void* key, const BackgroundQueue& queue, Job job) {
    std::lock_guard lock(mutex);
    // The program is ending: nobody would take the result any more.
    if (stopping) return;
    auto found = std::find_if(lanes.begin(), lanes.end(), [key](const auto& lane) { return lane->key == key; });
    if (found == lanes.end()) found = lanes.insert(lanes.end(), std::make_unique<Lane>(Lane{key, &queue, {}, 0, {}}));
    Lane& lane = **found;
    lane.jobs.push_back(std::move(job));
    // A thread is added only while every thread the lane has is busy.
    int idle = int(lane.threads.size()) - lane.running - int(lane.jobs.size()) + 1;
    if (idle <= 0 && int(lane.threads.size()) < std::max(1, queue.width)) {
        lane.threads.emplace_back([this, &lane] { work(lane); });
        // Thread names are at most 15 bytes on Linux; the label is for debuggers only.
        pthread_setname_np(lane.threads.back().native_handle(), std::string(queue.label.substr(0, 15)).c_str());
    }
    changed.notify_all();
}

void ThreadedBackground::work(Lane& lane) {
    std::unique_lock lock(mutex);
    while (true) {
        changed.wait(lock, [&] { return stopping || !lane.jobs.empty(); });
        if (lane.jobs.empty()) return;
        Job job = std::move(lane.jobs.front());
        lane.jobs.pop_front();
        ++lane.running;
        lock.unlock();
        job();
        job = nullptr;
        lock.lock();
        --lane.running;
        changed.notify_all();
        if (ended) {
            lock.unlock();
            ended();
            lock.lock();
        }
    }
}

void ThreadedBackground::drain(const void* key) {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] {
        return std::none_of(lanes.begin(), lanes.end(), [key](const auto& lane) {
            return lane->key == key && (lane->running > 0 || !lane->jobs.empty());
        });
    });
}

void ThreadedBackground::finish() {
    {
        std::lock_guard lock(mutex);
        if (stopping) return;
        stopping = true;
    }
    changed.notify_all();
    // Each thread leaves once its lane is empty, so what was queued still runs.
    for (auto& lane : lanes) {
        for (auto& thread : lane->threads) thread.join();
    }
}

int ThreadedBackground::inFlight() const {
    std::lock_guard lock(mutex);
    int count = 0;
    for (const auto& lane : lanes) count += lane->running + int(lane->jobs.size());
    return count;
}

std::string ThreadedBackground::busyQueue() const {
    std::lock_guard lock(mutex);
    for (const auto& lane : lanes) {
        if (lane->running > 0 || !lane->jobs.empty()) return std::string(lane->queue->label);
    }
    return {};
}

}  // namespace norvale
