/*
 * Drives posted jobs, timers, observers and background work from the test's own calls, on a clock
 * that moves only when told. `advance`, `sleepSystem` and `runUntil` all come down to `moveTo`,
 * which goes from one due instant to the next and calls `runUntilIdle` after each, so what a timer
 * starts settles before time goes on. `runUntilIdle` itself neither moves the clock nor fires a
 * timer. One mutex guards the queues and clocks; jobs are called with it released, because they
 * may post or schedule in turn.
 */
#include "Runtime/TestLoop.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>

namespace norvale {

namespace {
// 2026-01-01T00:00:00Z: a fixed, recognisable start for logs and dates in tests.
constexpr double kStartWallClock = 1767225600.0;
constexpr double kStartUptime = 1000.0;

// One reporter serves the whole process and is built at first use, so it can be set before a loop
// exists.
TestLoop::Reporter& reporter() {
    static TestLoop::Reporter told = [](const std::string& message) { std::fprintf(stderr, "%s\n", message.c_str()); };
    return told;
}
}  // namespace

// The constructing thread becomes the loop's thread. `wallOffset` is picked so that `now()`,
// offset plus clock, starts at exactly `kStartWallClock`.
TestLoop::TestLoop()
    : previous(MainLoop::isInstalled() ? &MainLoop::current() : nullptr),
      owner(std::this_thread::get_id()),
      wallOffset(kStartWallClock - kStartUptime),
      clock(kStartUptime),
      lockStep(std::make_unique<LockStepBackground>([this] { return uptime(); })) {
    MainLoop::install(this);
}

TestLoop::~TestLoop() {
    // What is left runs while this is still the loop; a job parked for good is woken as at its time-out.
    runUntilIdle();
    // Comes before the old loop is put back and the members go, as a job that is ending can still
    // post here.
    background().finish();
    MainLoop::install(previous);
}

void TestLoop::setReporter(Reporter told) { reporter() = std::move(told); }

void TestLoop::report(const std::string& queue, double realLimit) const {
    reporter()(fmt::format("Background work on the \"{}\" queue neither ended nor waited within {} s of real time; "
                           "the test loop goes no further.",
                           queue, realLimit));
}

// Leaves `lockStep` null, which is why `nextDue` and `moveTo` test it before asking for a parked
// job's limit; with threads, timers alone decide where virtual time stops.
void TestLoop::runBackgroundOnThreads() {
    lockStep.reset();
    threads = std::make_unique<ThreadedBackground>([this] {
        // Taken so that a wait in `runUntilIdle` can't miss the end between its check and its sleep.
        { std::lock_guard lock(mutex); }
        changed.notify_all();
    });
}

Background& TestLoop::background() {
    if (threads) return *threads;
    return *lockStep;
}

void TestLoop::post(Job job) {
    {
        std::lock_guard lock(mutex);
        posted.push_back(std::move(job));
    }
    changed.notify_all();
}

Timer TestLoop::schedule(double seconds, double interval, bool continuous, Job job) {
    auto state = std::make_shared<Timer::State>();
    state->repeating = interval > 0;
    std::lock_guard lock(mutex);
    // The awake clock leaves out the time slept: at clock 1100 with 60 s slept, a delay of 10 s is
    // stored as 1050 and later compared as 1110.
    double start = continuous ? clock : clock - slept;
    // A delay of zero or less is due at once but still needs `moveTo` to fire it; `sequence` keeps
    // timers with equal due times in the order they were set.
    timers.push_back({start + std::max(0.0, seconds), sequence++, interval, continuous, state, std::move(job)});
    return Timer(state);
}

Timer TestLoop::after(double seconds, Job job) { return schedule(seconds, 0, false, std::move(job)); }

Timer TestLoop::afterContinuous(double seconds, Job job) { return schedule(seconds, 0, true, std::move(job)); }

Timer TestLoop::every(double interval, double, Job job) {
    // `schedule` takes an interval of zero as one-shot, so the smallest repeat is a microsecond.
    interval = std::max(interval, 1e-6);
    return schedule(interval, interval, false, std::move(job));
}

Timer TestLoop::beforeWaiting(Job job, bool repeating, int order) {
    auto state = std::make_shared<Timer::State>();
    state->repeating = repeating;
    std::lock_guard lock(mutex);
    waiters.push_back({order, sequence++, repeating, state, std::move(job)});
    return Timer(state);
}

double TestLoop::now() const {
    std::lock_guard lock(mutex);
    return wallOffset + clock;
}

// Takes the mutex, which isn't recursive, so code already holding it must read `clock` directly.
// The lock-step executor uses this as its clock, so `nextDue` and `moveTo` question it before they
// lock.
double TestLoop::uptime() const {
    std::lock_guard lock(mutex);
    return clock;
}

bool TestLoop::isLoopThread() const { return std::this_thread::get_id() == owner; }

void TestLoop::setWallClock(double secondsSince1970) {
    std::lock_guard lock(mutex);
    // Only the offset changes, so no timer moves: set to 2000 at clock 1100, it becomes 900, and
    // five seconds later `now()` gives 2005.
    wallOffset = secondsSince1970 - clock;
}

bool TestLoop::runPosted() {
    bool ran = false;
    while (true) {
        Job job;
        {
            std::lock_guard lock(mutex);
            if (posted.empty()) return ran;
            job = std::move(posted.front());
            posted.pop_front();
        }
        job();
        ran = true;
    }
}

void TestLoop::runBeforeWaiting() {
    std::vector<Waiter> due;
    {
        std::lock_guard lock(mutex);
        std::erase_if(waiters, [](const Waiter& waiter) { return !waiter.state->active; });
        // The pass works on a copy, so an observer may add others while it runs; those wait for
        // the next pass. One-shots leave the list here and live on in the copy alone.
        due = waiters;
        std::erase_if(waiters, [](const Waiter& waiter) { return !waiter.repeating; });
    }
    std::sort(due.begin(), due.end(), [](const Waiter& a, const Waiter& b) {
        return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
    });
    for (auto& waiter : due) {
        // Read again, since an observer earlier in this pass may have ended this one.
        if (!waiter.state->active) continue;
        if (!waiter.repeating) waiter.state->active = false;
        waiter.job();
    }
}

bool TestLoop::runUntilIdle(std::optional<double> realSeconds) {
    double realLimit = realSeconds.value_or(stuckLimit);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realLimit);
    // Starts true so that observers run at least once per call, even with nothing posted; after
    // that, only a pass that ran posted jobs brings them back.
    bool aboutToWait = true;
    while (true) {
        aboutToWait = runPosted() || aboutToWait;
        if (aboutToWait) {
            // The loop would block now: its "before waiting" observers run once per pass.
            runBeforeWaiting();
            aboutToWait = false;
        }
        {
            std::lock_guard lock(mutex);
            if (!posted.empty()) continue;
        }
        if (threads) {
            std::unique_lock lock(mutex);
            // A job may have been posted since the check above let go of the mutex. From here the
            // lock is held until the wait releases it.
            if (!posted.empty()) continue;
            if (threads->inFlight() == 0) return true;
            if (changed.wait_until(lock, deadline, [this] { return !posted.empty() || threads->inFlight() == 0; })) continue;
            lock.unlock();
            report(threads->busyQueue(), realLimit);
            return false;
        }
        switch (lockStep->next(realLimit)) {
        // Goes round again so that what the background job posted runs on the loop before the next
        // turn.
        case LockStepBackground::Turn::taken: continue;
        case LockStepBackground::Turn::none: return true;
        case LockStepBackground::Turn::stuck:
            report(lockStep->holder(), realLimit);
            return false;
        }
    }
}

void TestLoop::advance(double seconds) {
    // Settles at the present time first, so timers set by work already queued count from now and
    // can still fall within this move.
    if (!runUntilIdle()) return;
    double target;
    {
        std::lock_guard lock(mutex);
        target = clock + std::max(0.0, seconds);
    }
    moveTo(target, false);
}

std::optional<double> TestLoop::nextDue() const {
    std::optional<double> due = lockStep ? lockStep->nextDeadline() : std::nullopt;
    std::lock_guard lock(mutex);
    for (const Scheduled& timer : timers) {
        if (!timer.state->active) continue;
        double at = timer.continuous ? timer.due : timer.due + slept;
        if (!due || at < *due) due = at;
    }
    return due;
}

bool TestLoop::runUntil(const std::function<bool()>& done, double seconds) {
    if (!runUntilIdle()) return done();
    double limit = uptime() + seconds;
    while (!done()) {
        auto due = nextDue();
        // Gives up without moving the clock to the limit when nothing due by then could change the
        // answer.
        if (!due || *due > limit) return false;
        double before = uptime();
        advance(std::max(0.0, *due - before));
        // Stuck: time didn't move, and won't.
        if (uptime() == before && !done() && nextDue() == due) return false;
    }
    return true;
}

void TestLoop::sleepSystem(double seconds) {
    if (!runUntilIdle()) return;
    double target;
    {
        std::lock_guard lock(mutex);
        target = clock + std::max(0.0, seconds);
    }
    moveTo(target, true);
}

void TestLoop::moveTo(double target, bool asleep) {
    if (asleep) {
        // Nothing runs while the machine sleeps; what fell due meanwhile fires at the wake, in order.
        std::lock_guard lock(mutex);
        // Growing `slept` with `clock` carries awake timers along: a sleep from 1100 to 1160 turns
        // one compared as 1105 into 1165, still 5 s off, while a continuous one due at 1130 fires
        // at the wake.
        slept += target - clock;
        clock = target;
    }
    while (true) {
        std::optional<double> parkedUntil = lockStep ? lockStep->nextDeadline() : std::nullopt;
        Scheduled next;
        bool firesTimer = false;
        double reached;
        {
            std::lock_guard lock(mutex);
            std::erase_if(timers, [](const Scheduled& timer) { return !timer.state->active; });
            // Timers of the awake clock are compared on the continuous clock, moved by the time slept.
            auto at = [this](const Scheduled& timer) { return timer.continuous ? timer.due : timer.due + slept; };
            auto earliest = std::min_element(timers.begin(), timers.end(), [&](const Scheduled& a, const Scheduled& b) {
                return at(a) != at(b) ? at(a) < at(b) : a.sequence < b.sequence;
            });
            double timerAt = earliest == timers.end() ? std::numeric_limits<double>::infinity() : at(*earliest);
            // A timer due at the instant a parked job's limit passes fires first.
            if (timerAt <= target && (!parkedUntil || timerAt <= *parkedUntil)) {
                // An overdue timer, as after a sleep, fires at the current time; the clock never
                // steps back to its due time.
                clock = std::max(clock, timerAt);
                firesTimer = true;
                // A repeating timer is booked again before its job runs, counted from its due time
                // so it doesn't drift: every 10 s from 1000, an advance of 35 fires it at 1010,
                // 1020 and 1030. The fresh sequence puts it behind others due at the same instant.
                if (earliest->interval > 0) {
                    next = *earliest;
                    earliest->due += earliest->interval;
                    earliest->sequence = sequence++;
                } else {
                    next = std::move(*earliest);
                    next.state->active = false;
                    timers.erase(earliest);
                }
            } else if (parkedUntil && *parkedUntil <= target) {
                clock = std::max(clock, *parkedUntil);
            } else {
                clock = target;
                break;
            }
            reached = clock;
        }
        if (firesTimer) next.job();
        else lockStep->reachDeadlines(reached);
        // When work is stuck, the clock stays at this instant and later timers don't fire.
        if (!runUntilIdle()) return;
    }
    runUntilIdle();
}

}  // namespace norvale
