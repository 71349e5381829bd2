#include "Runtime/TestLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace norvale;

TEST(TestLoop, RepeatingTimerFiresOnEachIntervalUntilCancelled) {
    TestLoop loop;
    std::vector<double> fired;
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
    int fired = 0;
    Timer kept = loop.after(1.0, [&] { fired += 1; });
    Timer cancelled = loop.after(0.5, [&] { fired += 10; });
    cancelled.cancel();
    { Timer dropped = loop.after(0.5, [&] { fired += 100; }); }
    loop.postAfter(2.0, [&] { fired += 1000; });
    loop.advance(5);
    EXPECT_EQ(fired, 1001);
    EXPECT_FALSE(kept.isActive());
}

TEST(TestLoop, TimersFireInDueOrderAndSeeTheirDueTime) {
    TestLoop loop;
    std::vector<std::string> order;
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
