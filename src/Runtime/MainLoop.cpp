#include "Runtime/MainLoop.h"

#include <cstdio>
#include <cstdlib>

namespace norvale {

namespace {
MainLoop* installedLoop = nullptr;
}

Timer::Timer(std::shared_ptr<State> state) : state(std::move(state)) {}

Timer& Timer::operator=(Timer&& other) noexcept {
    if (this != &other) {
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

void Timer::detach() { state.reset(); }

bool Timer::isActive() const { return state && state->active; }

MainLoop& MainLoop::current() {
    if (!installedLoop) {
        std::fprintf(stderr, "norvale: no main loop is installed\n");
        std::abort();
    }
    return *installedLoop;
}

bool MainLoop::isInstalled() { return installedLoop != nullptr; }

void MainLoop::install(MainLoop* loop) { installedLoop = loop; }

void MainLoop::postAfter(double seconds, Job job) { after(seconds, std::move(job)).detach(); }

}  // namespace norvale
