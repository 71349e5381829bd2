#pragma once

#include "Runtime/Background.h"

#include <functional>
#include <memory>

namespace norvale {

// A cancellable timer. The timer stops when `cancel` is called or when the last handle to it goes away,
// so an owner keeps its timers as members and a store that dies takes its timers with it.
class Timer {
public:
    struct State;

    Timer() = default;
    explicit Timer(std::shared_ptr<State> state);
    Timer(Timer&&) noexcept = default;
    Timer& operator=(Timer&& other) noexcept;
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    ~Timer();

    void cancel();
    // Lets the timer run on with nobody able to cancel it.
    void detach();
    bool isActive() const;
    explicit operator bool() const { return isActive(); }

private:
    std::shared_ptr<State> state;
};

struct Timer::State {
    bool active = true;
    bool repeating = false;
};

// The run loop everything in the program lives on. All stores, models and views are touched only from
// the thread that runs it; other threads hand work back with `post`.
class MainLoop {
public:
    using Job = std::function<void()>;

    virtual ~MainLoop() = default;

    // The process's loop. The composition root (the app, a staged run, a test) installs one.
    static MainLoop& current();
    static bool isInstalled();
    static void install(MainLoop* loop);

    // Runs `job` on the loop's thread on a later turn. Safe from any thread.
    virtual void post(Job job) = 0;
    // Runs `job` once after `seconds`; cancelled with the handle. Like the system's run-loop timers, the
    // wait stops counting while the machine sleeps.
    [[nodiscard]] virtual Timer after(double seconds, Job job) = 0;
    // Runs `job` once after `seconds` of the continuous clock (`uptime`), which counts the time the
    // machine sleeps: a wait the user measures by the clock on the wall, such as how long an undo stays
    // offered.
    [[nodiscard]] virtual Timer afterContinuous(double seconds, Job job) = 0;
    // Runs `job` every `interval` seconds; the system may move a firing by up to `tolerance`.
    [[nodiscard]] virtual Timer every(double interval, double tolerance, Job job) = 0;
    // Runs `job` once after `seconds` with no handle to cancel it.
    void postAfter(double seconds, Job job);

    // Called each time the loop is about to wait for events, lowest `order` first. A one-shot observer
    // is removed after its first call.
    [[nodiscard]] virtual Timer beforeWaiting(Job job, bool repeating, int order = 0) = 0;

    // Wall-clock seconds since 1970.
    virtual double now() const = 0;
    // Seconds on a continuous clock that keeps counting while the system sleeps.
    virtual double uptime() const = 0;

    virtual bool isLoopThread() const = 0;

    // The executor of every queue's work (see `Background.h`); it hands results back with `post`.
    virtual Background& background() = 0;
};

}  // namespace norvale
