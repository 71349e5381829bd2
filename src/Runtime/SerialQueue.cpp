#include "Runtime/SerialQueue.h"

#include <pthread.h>

namespace norvale {

SerialQueue::SerialQueue(std::string label) : name(std::move(label)) {
    thread = std::thread([this] { drain(); });
    // Thread names are at most 15 bytes on Linux; the label is for debuggers only.
    pthread_setname_np(thread.native_handle(), name.substr(0, 15).c_str());
}

SerialQueue::~SerialQueue() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    if (thread.joinable()) thread.join();
}

void SerialQueue::async(std::function<void()> job) {
    {
        std::lock_guard lock(mutex);
        jobs.push_back(std::move(job));
    }
    wake.notify_one();
}

bool SerialQueue::isCurrent() const { return std::this_thread::get_id() == thread.get_id(); }

void SerialQueue::drain() {
    while (true) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, [this] { return stopping || !jobs.empty(); });
            if (jobs.empty()) return;
            job = std::move(jobs.front());
            jobs.pop_front();
        }
        job();
    }
}

}  // namespace norvale
