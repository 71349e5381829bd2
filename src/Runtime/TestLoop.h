#pragma once

// A main loop on virtual time, for tests and for offscreen renders. Nothing waits for real time:
// `advance` moves both clocks and fires the timers that fall due, in order of their due times.

#include "Runtime/MainLoop.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace norvale {

class TestLoop : public MainLoop {
public:
    // Wall time starts at 2026-01-01 00:00 UTC, uptime at 1000 s.
    TestLoop();
    ~TestLoop() override;

    // Installs itself as `MainLoop::current()` for its lifetime and restores the previous loop after.
    void post(Job job) override;
    Timer after(double seconds, Job job) override;
    Timer every(double interval, double tolerance, Job job) override;
    Timer beforeWaiting(Job job, bool repeating, int order) override;
    double now() const override;
    double uptime() const override;
    bool isLoopThread() const override;
    void backgroundStarted() override;
    void backgroundFinished() override;

    // Runs posted jobs and "before waiting" observers until nothing is left, waiting (in real time, up to
    // `realLimit` seconds) for background work that is still under way. False when background work was
    // still running at the limit, as a hung job would be.
    bool runUntilIdle(double realLimit = 5.0);
    // Moves time on by `seconds`, firing due timers in order and running everything they post.
    void advance(double seconds);
    // The system slept for `seconds`: both clocks move, timers fire as after a wake.
    void sleepSystem(double seconds) { advance(seconds); }
    // Sets the wall clock alone (the user changed the time).
    void setWallClock(double secondsSince1970);

    std::size_t pendingTimers() const;
    int backgroundInFlight() const;

private:
    struct Scheduled {
        double due;
        std::uint64_t sequence;
        double interval;  // 0 for one-shot
        std::shared_ptr<Timer::State> state;
        Job job;
    };
    struct Waiter {
        int order;
        std::uint64_t sequence;
        bool repeating;
        std::shared_ptr<Timer::State> state;
        Job job;
    };

    bool runPosted();
    void runBeforeWaiting();

    MainLoop* previous = nullptr;
    std::thread::id owner;
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::deque<Job> posted;
    int inFlight = 0;
    std::vector<Scheduled> timers;
    std::vector<Waiter> waiters;
    std::uint64_t sequence = 0;
    double wallOffset;
    double clock;  // uptime
};

}  // namespace norvale
