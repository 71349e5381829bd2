#pragma once

#include "Runtime/Background.h"
#include "Runtime/Task.h"

#include <functional>
#include <string_view>
#include <utility>

namespace norvale {

// A line of jobs that run one at a time, in the order they were given, on the installed loop's executor.
// Each object is a line of its own; the declared queue gives it its name and its reason.
class SerialQueue {
public:
    explicit SerialQueue(const BackgroundQueue& declared) : declared(declared) {}
    // Waits for the jobs given so far, which may still reach their owner.
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    std::string_view label() const { return declared.label; }

    // Queues `job` without waiting for it. Any thread.
    void async(std::function<void()> job);

    // `co_await queue.run(work, arguments...)`: calls `work(arguments...)` on this queue after the jobs
    // before it, then resumes the caller on the main loop with the result. The arguments are copied into
    // the awaiter, so a caller passes named values and no temporary lives in its co_await expression.
    template <typename Work, typename... Arguments>
    auto run(Work&& work, Arguments&&... arguments) {
        return detail::OffLoopAwaiter(detail::bindCall(std::forward<Work>(work), std::forward<Arguments>(arguments)...),
                                      this, declared);
    }

private:
    const BackgroundQueue& declared;
};

}  // namespace norvale
