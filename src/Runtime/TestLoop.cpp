#include "Runtime/TestLoop.h"

#include <algorithm>
#include <chrono>

namespace norvale {

namespace {
// 2026-01-01T00:00:00Z: a fixed, recognisable start for logs and dates in tests.
constexpr double kStartWallClock = 1767225600.0;
constexpr double kStartUptime = 1000.0;
}  // namespace

TestLoop::TestLoop()
    : previous(MainLoop::isInstalled() ? &MainLoop::current() : nullptr),
      owner(std::this_thread::get_id()),
      wallOffset(kStartWallClock - kStartUptime),
      clock(kStartUptime) {
    MainLoop::install(this);
}

TestLoop::~TestLoop() {
    // Background work that is still running would post into a loop that is gone.
    runUntilIdle(1.0);
    MainLoop::install(previous);
}

void TestLoop::post(Job job) {
    {
        std::lock_guard lock(mutex);
        posted.push_back(std::move(job));
    }
    changed.notify_all();
}

Timer TestLoop::after(double seconds, Job job) {
    auto state = std::make_shared<Timer::State>();
    std::lock_guard lock(mutex);
    timers.push_back({clock + std::max(0.0, seconds), sequence++, 0, state, std::move(job)});
    return Timer(state);
}

Timer TestLoop::every(double interval, double, Job job) {
    auto state = std::make_shared<Timer::State>();
    state->repeating = true;
    std::lock_guard lock(mutex);
    interval = std::max(interval, 1e-6);
    timers.push_back({clock + interval, sequence++, interval, state, std::move(job)});
    return Timer(state);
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

double TestLoop::uptime() const {
    std::lock_guard lock(mutex);
    return clock;
}

bool TestLoop::isLoopThread() const { return std::this_thread::get_id() == owner; }

void TestLoop::backgroundStarted() {
    std::lock_guard lock(mutex);
    ++inFlight;
}

void TestLoop::backgroundFinished() {
    {
        std::lock_guard lock(mutex);
        --inFlight;
    }
    changed.notify_all();
}

void TestLoop::setWallClock(double secondsSince1970) {
    std::lock_guard lock(mutex);
    wallOffset = secondsSince1970 - clock;
}

std::size_t TestLoop::pendingTimers() const {
    std::lock_guard lock(mutex);
    return static_cast<std::size_t>(std::count_if(timers.begin(), timers.end(), [](const Scheduled& timer) {
        return timer.state->active;
    }));
}

int TestLoop::backgroundInFlight() const {
    std::lock_guard lock(mutex);
    return inFlight;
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
        due = waiters;
        std::erase_if(waiters, [](const Waiter& waiter) { return !waiter.repeating; });
    }
    std::sort(due.begin(), due.end(), [](const Waiter& a, const Waiter& b) {
        return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
    });
    for (auto& waiter : due) {
        if (!waiter.state->active) continue;
        if (!waiter.repeating) waiter.state->active = false;
        waiter.job();
    }
}

bool TestLoop::runUntilIdle(double realLimit) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realLimit);
    bool aboutToWait = true;
    while (true) {
        aboutToWait = runPosted() || aboutToWait;
        if (aboutToWait) {
            // The loop would block now: its "before waiting" observers run once per pass.
            runBeforeWaiting();
            aboutToWait = false;
        }
        std::unique_lock lock(mutex);
        if (!posted.empty()) continue;
        if (inFlight == 0) return true;
        if (!changed.wait_until(lock, deadline, [this] { return !posted.empty() || inFlight == 0; })) return false;
    }
}

void TestLoop::advance(double seconds) {
    runUntilIdle();
    double target;
    {
        std::lock_guard lock(mutex);
        target = clock + std::max(0.0, seconds);
    }
    while (true) {
        Scheduled next;
        {
            std::lock_guard lock(mutex);
            std::erase_if(timers, [](const Scheduled& timer) { return !timer.state->active; });
            auto earliest = std::min_element(timers.begin(), timers.end(), [](const Scheduled& a, const Scheduled& b) {
                return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
            });
            if (earliest == timers.end() || earliest->due > target) {
                clock = target;
                break;
            }
            clock = std::max(clock, earliest->due);
            if (earliest->interval > 0) {
                next = *earliest;
                earliest->due += earliest->interval;
                earliest->sequence = sequence++;
            } else {
                next = std::move(*earliest);
                next.state->active = false;
                timers.erase(earliest);
            }
        }
        next.job();
        runUntilIdle();
    }
    runUntilIdle();
}

}  // namespace norvale
