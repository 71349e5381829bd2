#pragma once

// Running a browser source's tasks to their end on a test loop, and reading what it listed and sent.

#include "Tab/BrowserTab.h"
#include "Platform/Sim/SimScripting.h"
#include "Runtime/TestLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace norvale::sourcetest {

// A slow browser's answer, or a time-out, comes after virtual time: the loop moves on to it.
template <typename T>
T await(TestLoop& loop, Task<T> task) {
    std::optional<T> result;
    spawn([](Task<T> inner, std::optional<T>& out) -> Task<void> { out.emplace(co_await std::move(inner)); }(std::move(task), result));
    EXPECT_TRUE(loop.runUntil([&] { return result.has_value(); }, 600));
    return std::move(*result);
}

// Runs a task that yields nothing to its end, moving the clock on by `waiting` seconds for one that
// waits on timers.
inline void finish(TestLoop& loop, Task<void> task, double waiting = 0) {
    bool done = false;
    spawn([](Task<void> inner, bool& done) -> Task<void> {
        co_await std::move(inner);
        done = true;
    }(std::move(task), done));
    loop.runUntilIdle();
    if (waiting > 0) {
        loop.advance(waiting);
        loop.runUntilIdle();
    }
    EXPECT_TRUE(done);
}

// Runs the accessibility raises queued so far: the sources hand them to the "Raise" queue and return at
// once.
inline void drainRaises(TestLoop& loop) { EXPECT_TRUE(loop.runUntilIdle()); }

// The tabs a source lists; none, and a failure of the test, when the listing fails.
template <typename Source>
std::vector<BrowserTab> listed(TestLoop& loop, Source& source) {
    auto tabs = await(loop, source.tabs());
    EXPECT_TRUE(tabs) << (tabs ? "" : tabs.error().description());
    return tabs ? *tabs : std::vector<BrowserTab>{};
}

// The tab of `tabs` with this title; an empty one, and a failure of the test, when there is none.
inline BrowserTab named(const std::vector<BrowserTab>& tabs, const std::string& title) {
    auto found = std::find_if(tabs.begin(), tabs.end(), [&](const BrowserTab& tab) { return tab.title == title; });
    EXPECT_NE(found, tabs.end()) << title;
    return found != tabs.end() ? *found : BrowserTab{};
}

// The sources of the scripts the simulated Mac ran, in order.
inline std::vector<std::string> scriptsSent(const sim::SimScripting& scripting) {
    std::vector<std::string> sources;
    for (const auto& call : scripting.received())
        if (!call.event) sources.push_back(call.script);
    return sources;
}

}  // namespace norvale::sourcetest
