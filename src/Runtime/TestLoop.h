#pragma once

// A main loop on virtual time, for tests and for offscreen renders. Nothing waits for real time:
// `advance` moves both clocks and fires the timers that fall due, in order of their due times.
//
// Background work runs in lock-step with the loop (see `LockStepBackground`): inside `runUntilIdle` and
// `advance`, one job at a time, in a fixed order. A job parked on a `Hold` (a hung probe, a tool that
// doesn't end) costs virtual time: its limit falls due like a timer. Time never moves past a job that is
// still running: a job that neither ends nor parks within the real limit is stuck, and the loop reports it
// (in a test, as a failure naming the queue) and goes no further. A test that wants real threads (to watch
// two queues overlap) asks for them with `runBackgroundOnThreads` before it starts any work.

#include "Runtime/LockStepBackground.h"
#include "Runtime/MainLoop.h"
#include "Runtime/ThreadedBackground.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace norvale {

class TestLoop : public MainLoop {
public:
    // Wall time starts at 2026-01-01 00:00 UTC, uptime at 1000 s. Installs itself as `MainLoop::current()`
    // for its lifetime and restores the previous loop after.
    TestLoop();
    // Runs what is left, then joins the background threads.
    ~TestLoop() override;

    void post(Job job) override;
    Timer after(double seconds, Job job) override;
    Timer afterContinuous(double seconds, Job job) override;
    Timer every(double interval, double tolerance, Job job) override;
    Timer beforeWaiting(Job job, bool repeating, int order) override;
    double now() const override;
    double uptime() const override;
    bool isLoopThread() const override;
    Background& background() override;

    // Runs posted jobs, "before waiting" observers and background work until nothing is left. A background
    // job may take up to `realLimit` real seconds (the stuck limit when none is given) to end or park;
    // false when one was stuck past it.
    bool runUntilIdle(std::optional<double> realLimit = std::nullopt);
    // Moves time on by `seconds`, firing due timers and limits of parked jobs in order and running
    // everything they start. Stops where background work is stuck.
    void advance(double seconds);
    // Runs until `done` says so, moving time on from one due timer or parked job's limit to the next, at
    // most `seconds` in all: a task that waits for a slow app or a time-out ends. True when `done`.
    bool runUntil(const std::function<bool()>& done, double seconds);
    // The system slept for `seconds`: the wall clock and the continuous clock move on, timers on the
    // continuous clock fire as they fall due; the loop's other timers, which don't count a sleep, stay
    // as far from their firing as before.
    void sleepSystem(double seconds);
    // Sets the wall clock alone (the user changed the time).
    void setWallClock(double secondsSince1970);

    // How long, in real seconds, a background job may run before it counts as stuck: 5 s unless set.
    void setStuckLimit(double realSeconds) { stuckLimit = realSeconds; }

    // Runs background work on real threads from now on, free of the loop's turns. Before any work starts.
    void runBackgroundOnThreads();

    // Where stuck work is told: by default the standard error; the test programs make it a failure.
    using Reporter = std::function<void(const std::string& message)>;
    static void setReporter(Reporter reporter);

private:
    struct Scheduled {
        double due;  // on the continuous clock when `continuous`, else on the awake clock
        std::uint64_t sequence;
        double interval;  // 0 for one-shot
        bool continuous;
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

    Timer schedule(double seconds, double interval, bool continuous, Job job);
    // When the next timer or limit of a parked job falls due, on the continuous clock.
    std::optional<double> nextDue() const;
    bool runPosted();
    void runBeforeWaiting();
    // Moves the clocks to `target` (continuous), counting the way there as slept or not.
    void moveTo(double target, bool asleep);
    void report(const std::string& queue, double realLimit) const;

    MainLoop* previous = nullptr;
    std::thread::id owner;
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::deque<Job> posted;
    std::vector<Scheduled> timers;
    std::vector<Waiter> waiters;
    std::uint64_t sequence = 0;
    double wallOffset;
    double clock;  // uptime: the continuous clock
    double slept = 0;  // of `clock`, the time spent asleep; the awake clock is `clock - slept`
    double stuckLimit = 5.0;
    std::unique_ptr<LockStepBackground> lockStep;
    std::unique_ptr<ThreadedBackground> threads;
};

}  // namespace norvale
