/*
 * Holds the process-wide loop pointer and the handle side of timers. A handle stops its timer by
 * clearing the active flag in the shared state.
 */
#include "Runtime/MainLoop.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace norvale {

namespace {
// Background threads read it while a test installs its own loop over another one.
std::atomic<MainLoop*> installedLoop = nullptr;
}

Timer::Timer(std::shared_ptr<State> state) : state(std::move(state)) {}

Timer& Timer::operator=(Timer&& other) noexcept {
    if (this != &other) {
        // Replacing the state alone would leave the old timer's flag set.
        cancel();
        state = std::move(other.state);
    }
    return *this;
}

Timer::~Timer() { cancel(); }

void Timer::cancel() {
    if (state) state->active = false;
    state.reset();
}

// Letting go without clearing the flag leaves the timer active.
void Timer::detach() { state.reset(); }

bool Timer::isActive() const { return state && state->active; }

MainLoop& MainLoop::current() {
    MainLoop* loop = installedLoop.load(std::memory_order_acquire);
    if (!loop) {
        std::fprintf(stderr, "norvale: no main loop is installed\n");
        std::abort();
    }
    return *loop;
}

bool MainLoop::isInstalled() { return installedLoop.load(std::memory_order_acquire) != nullptr; }

void MainLoop::install(MainLoop* loop) { installedLoop.store(loop, std::memory_order_release); }

// Without detach, the temporary handle's destructor would cancel the job at the end of this
// statement.
void MainLoop::postAfter(double seconds, Job job) { after(seconds, std::move(job)).detach(); }

}  // namespace norvale
