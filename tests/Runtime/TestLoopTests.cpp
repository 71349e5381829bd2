/*
 * Drives the virtual-time loop by hand and checks when and in what order its work runs. A test
 * builds its own loop first, schedules timers, posted jobs or background jobs on it, then moves
 * time with advance or sleepSystem or drains work with runUntilIdle. Callbacks write into local
 * variables, which the assertions read once control returns. A fresh loop's uptime is 1000, so
 * expected times are 1000 plus the delay.
 */
#include "Runtime/TestLoop.h"

#include "Runtime/Hold.h"
#include "Runtime/SerialQueue.h"
#include "Runtime/Task.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <string>
#include <vector>

using namespace norvale;

namespace {
constexpr BackgroundQueue kFirst{"First", 1, "A line of the tests' own."};
constexpr BackgroundQueue kSecond{"Second", 1, "Another line of the tests' own."};
constexpr BackgroundQueue kStuck{"Stuck", 1, "A line the tests block for real."};
constexpr BackgroundQueue kWide{"Wide", 3, "A pool of the tests' own."};

// Reads the steady clock, not the loop's virtual one, so a test can show that long virtual waits
// take little real time.
double realSecondsOf(const std::function<void()>& work) {
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
}  // namespace

TEST(TestLoop, RepeatingTimerFiresOnEachIntervalUntilCancelled) {
    TestLoop loop;
    std::vector<double> fired;
    // From 1000, an advance of 9.5 covers the firings at 1003, 1006 and 1009 and stops short of
    // 1012. The 0.5 does not shift the firings checked here.
    Timer timer = loop.every(3.0, 0.5, [&] { fired.push_back(loop.uptime()); });
    loop.advance(9.5);
    ASSERT_EQ(fired.size(), 3u);
    EXPECT_DOUBLE_EQ(fired[0], 1003.0);
    EXPECT_DOUBLE_EQ(fired[2], 1009.0);
    timer.cancel();
    loop.advance(10);
    EXPECT_EQ(fired.size(), 3u);
}

TEST(TestLoop, CancelledOrDroppedOneShotsNeverFire) {
    TestLoop loop;
    // Each callback adds its own decimal digit, so the sum tells which ones ran: 1001 is the kept
    // timer plus the posted job, with nothing from the 10 or the 100.
    int fired = 0;
    Timer kept = loop.after(1.0, [&] { fired += 1; });
    Timer cancelled = loop.after(0.5, [&] { fired += 10; });
    cancelled.cancel();
    { Timer dropped = loop.after(0.5, [&] { fired += 100; }); }
    // No handle is kept here and the job still runs, whereas the Timer in the block above loses
    // its firing when the handle is destroyed.
    loop.postAfter(2.0, [&] { fired += 1000; });
    loop.advance(5);
    EXPECT_EQ(fired, 1001);
    EXPECT_FALSE(kept.isActive());
}

TEST(TestLoop, TimersFireInDueOrderAndSeeTheirDueTime) {
    TestLoop loop;
    std::vector<std::string> order;
    // Posted first but due last. The label must show 0.35, the job's own due time, and not the 1
    // second that advance is heading for.
    loop.postAfter(0.35, [&] { order.push_back("b@" + std::to_string(loop.uptime() - 1000)); });
    loop.postAfter(0.15, [&] {
        order.push_back("a");
        // Scheduled from inside a firing: still within this advance.
        loop.postAfter(0.1, [&] { order.push_back("c"); });
    });
    loop.advance(1);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "c", "b@0.350000"}));
}

TEST(TestLoop, BeforeWaitingObserversRunInOrderAndOneShotsOnce) {
    TestLoop loop;
    std::vector<std::string> calls;
    // The flag says whether the observer repeats, and the lower number runs first, so the observer
    // registered second is called ahead of this one.
    Timer late = loop.beforeWaiting([&] { calls.push_back("late"); }, true, 2);
    Timer early = loop.beforeWaiting([&] { calls.push_back("early-once"); }, false, 1);
    loop.post([&] { calls.push_back("job"); });
    loop.runUntilIdle();
    loop.post([&] { calls.push_back("job2"); });
    loop.runUntilIdle();
    EXPECT_EQ(calls, (std::vector<std::string>{"job", "early-once", "late", "job2", "late"}));
}

TEST(TestLoop, WallClockAndUptimeMoveTogetherAndSleepCounts) {
    TestLoop loop;
    double wall = loop.now();
    double up = loop.uptime();
    loop.sleepSystem(3600);
    EXPECT_DOUBLE_EQ(loop.now() - wall, 3600);
    EXPECT_DOUBLE_EQ(loop.uptime() - up, 3600);
    loop.setWallClock(0);
    EXPECT_DOUBLE_EQ(loop.now(), 0);
    EXPECT_DOUBLE_EQ(loop.uptime() - up, 3600);
}

TEST(TestLoop, OrdinaryTimersSleepWithTheMachineAndContinuousOnesCountTheSleep) {
    TestLoop loop;
    std::vector<std::string> fired;
    Timer awake = loop.after(10, [&] { fired.push_back("awake@" + std::to_string(int(loop.uptime() - 1000))); });
    Timer continuous = loop.afterContinuous(10, [&] { fired.push_back("continuous@" + std::to_string(int(loop.uptime() - 1000))); });
    loop.advance(4);
    // Four waking seconds leave the ordinary timer six to go. The sleep carries uptime from 1004
    // to 1064, past the continuous timer's due time, so that one fires on waking.
    loop.sleepSystem(60);
    EXPECT_EQ(fired, std::vector<std::string>{"continuous@64"});
    loop.advance(5.9);
    EXPECT_EQ(fired.size(), 1u);
    loop.advance(0.1);
    EXPECT_EQ(fired, (std::vector<std::string>{"continuous@64", "awake@70"}));
}

TEST(TestLoop, BackgroundJobsRunInsideRunUntilIdleInTheOrderTheyWereGiven) {
    TestLoop loop;
    SerialQueue first(kFirst);
    SerialQueue second(kSecond);
    std::vector<std::string> order;
    std::mutex guard;
    // The lock keeps the list intact whichever thread a background job runs on.
    auto note = [&](std::string what) {
        std::lock_guard lock(guard);
        order.push_back(std::move(what));
    };
    first.async([&] { note("first 1"); });
    second.async([&] { note("second 1"); });
    first.async([&] { note("first 2"); });
    loop.post([&] { note("posted"); });
    EXPECT_TRUE(order.empty());
    EXPECT_TRUE(loop.runUntilIdle());
    EXPECT_EQ(order, (std::vector<std::string>{"posted", "first 1", "second 1", "first 2"}));
}

TEST(TestLoop, AJobWaitingOnAHoldCostsVirtualTimeOnly) {
    TestLoop loop;
    Hold hung;
    std::optional<bool> released;
    double real = realSecondsOf([&] {
        // The references are parameters, not captures: a coroutine keeps its parameters in its
        // frame, while the lambda object holding any captures is gone once this statement ends.
        spawn([](Hold& hung, std::optional<bool>& released) -> Task<void> {
            auto waitForIt = [&hung] { return hung.wait(hung.mark(), 10.0); };
            released = co_await detached(kWide, std::move(waitForIt));
        }(hung, released));
        EXPECT_TRUE(loop.runUntilIdle());
        EXPECT_FALSE(released);
        loop.advance(9.9);
        EXPECT_FALSE(released);
        // This completes the 10 virtual seconds, so the wait times out and yields false. An empty
        // optional would mean that the job had not finished.
        loop.advance(0.1);
    });
    ASSERT_TRUE(released);
    EXPECT_FALSE(*released);
    EXPECT_LT(real, 1.0);
}

TEST(TestLoop, AReleasedHoldLetsItsJobGoOnWithinTheNextRun) {
    TestLoop loop;
    Hold hung;
    std::optional<bool> released;
    spawn([](Hold& hung, std::optional<bool>& released) -> Task<void> {
        // With no time limit, even an hour of virtual time leaves the job waiting; release is what
        // makes the wait yield true.
        auto waitForIt = [&hung] { return hung.wait(hung.mark(), std::nullopt); };
        released = co_await detached(kWide, std::move(waitForIt));
    }(hung, released));
    loop.advance(3600);
    EXPECT_FALSE(released);
    hung.release();
    EXPECT_TRUE(loop.runUntilIdle());
    ASSERT_TRUE(released);
    EXPECT_TRUE(*released);
}

TEST(TestLoop, AdvanceStopsAtStuckWorkAndNamesItsQueue) {
    TestLoop loop;
    loop.setStuckLimit(0.05);
    SerialQueue stuck(kStuck);
    std::promise<void> unblock;
    std::shared_future<void> blocked = unblock.get_future().share();
    bool fired = false;
    Timer timer = loop.after(1, [&] { fired = true; });
    // The shared future is captured by value, so the job holds its own handle on the state it
    // waits for.
    stuck.async([blocked] { blocked.wait(); });
    double before = loop.uptime();
    // The macro passes only if advance reports a failure containing this text. Uptime must stay
    // put, so the timer due after 1 second cannot have fired.
    EXPECT_NONFATAL_FAILURE(loop.advance(2), "the \"Stuck\" queue");
    EXPECT_EQ(loop.uptime(), before);
    EXPECT_FALSE(fired);

    unblock.set_value();
    loop.advance(2);
    EXPECT_TRUE(fired);
}

TEST(TestLoop, DroppingAQueueRunsWhatItWasGiven) {
    TestLoop loop;
    int ran = 0;
    {
        // Nothing runs the loop here: the queue's destructor has to finish both jobs. They write
        // to ran by reference, so ran is declared outside the block.
        SerialQueue queue(kFirst);
        queue.async([&] { ++ran; });
        queue.async([&] { ++ran; });
    }
    EXPECT_EQ(ran, 2);
}
