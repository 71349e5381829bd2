#pragma once

// Running a browser source's tasks to their end on a test loop.

#include "Runtime/TestLoop.h"
#include "System/WindowFocus.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

namespace norvale::sourcetest {

template <typename T>
T await(TestLoop& loop, Task<T> task) {
    std::optional<T> result;
    spawn([](Task<T> inner, std::optional<T>& out) -> Task<void> { out.emplace(co_await std::move(inner)); }(std::move(task), result));
    EXPECT_TRUE(loop.runUntilIdle());
    return std::move(*result);
}

// Waits until the accessibility raises queued so far have run: the sources hand them to the "Raise" queue
// and return at once.
inline Task<bool> raisesDone() {
    auto done = WindowFocus::queue().run([] { return true; });
    co_return co_await done;
}

inline void drainRaises(TestLoop& loop) { EXPECT_TRUE(await(loop, raisesDone())); }

}  // namespace norvale::sourcetest
