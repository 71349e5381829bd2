#pragma once

// The background executor of a test loop. Jobs run on threads of their lanes, as in the app, but one at a
// time and only when the loop gives one its turn: `next` picks the job that has waited longest among those
// that may go on (the head of a lane with room, or a parked job woken since), lets it run, and waits until
// it ends or parks on a `Hold`. So background work runs in one fixed order, inside `runUntilIdle` and
// `advance`, and a parked job (a hung probe, a tool that doesn't end) holds no one up: its limit passes on
// the loop's virtual clock. A job that neither ends nor parks within the real limit is stuck: the loop
// names its queue and stops.

#include "Runtime/Background.h"
#include "Runtime/Hold.h"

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

namespace detail {

struct StepLane;
struct StepWorker;

// One job of a lock-step executor, from the time it is given to the time it ends.
struct ParkedJob {
    enum class State { queued, running, parked, woken, free };

    Background::Job body;
    StepLane* lane = nullptr;
    std::uint64_t order = 0;  // when it last became able to go on
    State state = State::queued;
    Hold* hold = nullptr;
    std::optional<double> deadline;  // on the loop's clock
    bool released = false;
    StepWorker* worker = nullptr;
};

}  // namespace detail

class LockStepBackground : public Background {
public:
    // `clock` reads the loop's continuous clock; limits of parked jobs are measured on it.
    explicit LockStepBackground(std::function<double()> clock);
    ~LockStepBackground() override;
    LockStepBackground(const LockStepBackground&) = delete;
    LockStepBackground& operator=(const LockStepBackground&) = delete;

    void submit(const void* lane, const BackgroundQueue& queue, Job job) override;
    // Loop thread. Parked jobs of the lane are woken as if their limits passed.
    void drain(const void* lane) override;
    // Loop thread. Runs what is left, waking parked jobs as if their limits passed, then joins the threads.
    void finish() override;

    enum class Turn { none, taken, stuck };
    // Loop thread. Gives the next job that may go on its turn and waits, up to `realLimit` seconds, until it
    // ends or parks. A job still holding its turn from an earlier, stuck call is waited for first.
    Turn next(double realLimit);
    // The earliest limit of a parked job, on the loop's clock.
    std::optional<double> nextDeadline() const;
    // Wakes every parked job whose limit is at or before `now`, as at its time-out.
    void reachDeadlines(double now);
    // The label of the queue whose job holds the turn; empty when none does.
    std::string holder() const;

    // For `Hold`, with the background mutex held: parks the calling job when it is one of a lock-step
    // executor's and tells how its wait ended; nothing for any other thread.
    static std::optional<bool> park(Hold* hold, std::optional<double> limit, std::unique_lock<std::mutex>& lock);
    // For `Hold`, with the background mutex held: wakes the jobs parked on it; `free` lets them go on
    // without waiting for a turn (the hold is closing with what it simulates).
    static void wakeParked(Hold& hold, bool released, bool free);

private:
    using ParkedJob = detail::ParkedJob;
    using Lane = detail::StepLane;
    using Worker = detail::StepWorker;

    bool parkHere(Worker& worker, Hold* hold, std::optional<double> limit, std::unique_lock<std::mutex>& lock);
    void wake(ParkedJob& job, bool released, bool free);
    void work(Worker& worker);
    ParkedJob* pick();
    void grant(ParkedJob& job);
    bool waitForTurn(std::unique_lock<std::mutex>& lock, double realLimit);
    bool laneBusy(const Lane& lane) const;

    std::function<double()> clock;
    std::condition_variable turnEnded;
    std::vector<std::unique_ptr<Lane>> lanes;  // in the order of first use
    std::vector<std::unique_ptr<ParkedJob>> started;
    std::vector<ParkedJob*> woken;
    ParkedJob* turn = nullptr;
    std::uint64_t sequence = 0;
    bool finishing = false;
    bool finished = false;
};

}  // namespace norvale
