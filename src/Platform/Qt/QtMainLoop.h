#pragma once

// The app's main loop on Qt's event loop. Posted work and timers are queued invocations on an object of
// the loop's thread; "before waiting" is the event dispatcher's about-to-block signal, and its observers
// run once per turn after the work posted for that turn.

#include "Runtime/MainLoop.h"
#include "Runtime/ThreadedBackground.h"

#include <QObject>
#include <QThread>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace norvale {

class QtMainLoop : public MainLoop {
public:
    // Needs the application object to exist; installs itself as `MainLoop::current()` for its lifetime.
    QtMainLoop();
    // Lets every queue finish what it was given and joins its threads, then drops the jobs still posted.
    ~QtMainLoop() override;
    QtMainLoop(const QtMainLoop&) = delete;
    QtMainLoop& operator=(const QtMainLoop&) = delete;

    void post(Job job) override;
    Timer after(double seconds, Job job) override;
    Timer afterContinuous(double seconds, Job job) override;
    Timer every(double interval, double tolerance, Job job) override;
    Timer beforeWaiting(Job job, bool repeating, int order) override;
    double now() const override;
    double uptime() const override;
    bool isLoopThread() const override;
    Background& background() override;

    // Reads CLOCK_BOOTTIME, which keeps counting while the machine sleeps, unlike CLOCK_MONOTONIC.
    static double continuousUptime();

    // A `QTimer` stops counting while the machine sleeps, so a wait on the continuous clock goes in steps
    // of at most this many seconds, each checked against the continuous clock: a timer that fell due
    // during a sleep fires within a step of the wake.
    static constexpr double kContinuousStep = 1.0;
    // How long the next step waits for a timer due at `due` when the continuous clock reads `now`;
    // nothing when the timer is due.
    static std::optional<double> continuousStep(double due, double now);

private:
    struct Waiter {
        int order;
        std::uint64_t sequence;
        bool repeating;
        std::shared_ptr<Timer::State> state;
        Job job;
    };

    void aboutToBlock();
    void armContinuous(std::shared_ptr<Timer::State> state, double due, std::shared_ptr<Job> job);

    MainLoop* previous = nullptr;
    QThread* thread;
    std::unique_ptr<QObject> context;
    std::vector<Waiter> waiters;
    std::uint64_t sequence = 0;
    bool runningWaiters = false;
    ThreadedBackground threads;
};

}  // namespace norvale
