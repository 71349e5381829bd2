/*
 * Blocks callers until a release, a close or a time limit, under one mutex shared by all holds.
 * `release` raises a generation counter that `mark` reads and `wait` compares, so a release that
 * comes between `mark` and `wait` isn't lost.
 */
#include "Runtime/Hold.h"

#include "Runtime/LockStepBackground.h"

#include <chrono>

namespace norvale {

namespace detail {
std::mutex& backgroundMutex() {
    static std::mutex mutex;
    return mutex;
}
}  // namespace detail

Hold::~Hold() { close(); }

std::uint64_t Hold::mark() const {
    std::lock_guard lock(detail::backgroundMutex());
    return generation;
}

bool Hold::wait(std::uint64_t since, std::optional<double> limit) {
    std::unique_lock lock(detail::backgroundMutex());
    if (closed) return false;
    if (generation != since) return true;
    // A parked job gets its answer here; without one, the thread goes on to a real wait on the
    // condition variable.
    if (auto parked = LockStepBackground::park(this, limit, lock)) return *parked;
    auto ended = [&] { return closed || generation != since; };
    if (limit) changed.wait_for(lock, std::chrono::duration<double>(*limit), ended);
    else changed.wait(lock, ended);
    // Closing wins: a hold both released and closed by now gives false.
    return !closed && generation != since;
}

void Hold::release() {
    std::lock_guard lock(detail::backgroundMutex());
    ++generation;
    LockStepBackground::wakeParked(*this, true, false);
    changed.notify_all();
}

void Hold::close() {
    std::lock_guard lock(detail::backgroundMutex());
    closed = true;
    LockStepBackground::wakeParked(*this, false, true);
    changed.notify_all();
}

void Hold::take(double seconds) {
    if (seconds <= 0) return;
    std::unique_lock lock(detail::backgroundMutex());
    if (closed) return;
    LockStepBackground::park(this, seconds, lock);
}

}  // namespace norvale
