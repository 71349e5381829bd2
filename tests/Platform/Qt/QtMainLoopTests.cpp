/*
 * Checks the program's main loop while Qt's own event loop drives it: posted work, timers,
 * observers that run before the loop waits, and the clocks. A test sets up its jobs, calls run(),
 * and has one of those jobs quit the QEventLoop, so control comes back with everything already
 * recorded in local variables. Timer handles own their registration, so they must be kept for as
 * long as the callback is wanted. The step calculation for long waits is tested as a plain
 * function, without a loop.
 */
#include "Platform/Qt/QtMainLoop.h"

#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace norvale {
namespace {

class QtMainLoopTest : public ::testing::Test {
protected:
    QtMainLoop loop;
    QEventLoop events;

    // Runs Qt's loop until a job calls `events.quit()`. The five seconds only keep a broken test from
    // hanging the run; no assertion depends on them.
    void run() {
        // `events` is the timer's context object, so a guard still pending when the test ends goes
        // away with the fixture instead of calling into it.
        QTimer::singleShot(5000, &events, [this] {
            ADD_FAILURE() << "the loop was not stopped";
            events.quit();
        });
        events.exec();
    }
};

TEST_F(QtMainLoopTest, WorkPostedFromAnotherThreadRunsOnTheLoopThreadInOrder) {
    std::vector<int> order;
    bool onLoopThread = false;
    std::thread worker([&] {
        EXPECT_FALSE(loop.isLoopThread());
        // `job` is captured by value because the loop variable moves on before the work runs.
        // `order` needs no lock: only the loop thread touches it until the worker is joined.
        for (int job = 0; job < 3; ++job) loop.post([&, job] { order.push_back(job); });
        // Posted last, so with order kept the three jobs have run by the time this one quits.
        loop.post([&] {
            onLoopThread = loop.isLoopThread();
            events.quit();
        });
    });
    run();
    worker.join();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(onLoopThread);
}

// Both times are seconds on the same clock; an empty step means the timer should fire now.
struct ContinuousStepCase {
    const char* name;
    double due;
    double now;
    std::optional<double> step;
};

TEST(QtMainLoopContinuousStep, WaitsInShortStepsAndFiresOnceTheContinuousClockPassedTheDueTime) {
    const ContinuousStepCase cases[] = {
        {"ten seconds to go: a step of a second", 110.0, 100.0, 1.0},
        {"less than a step to go: just that long", 100.25, 100.0, 0.25},
        {"due now", 110.0, 110.0, std::nullopt},
        // A QTimer that didn't count the sleep wakes here: the continuous clock has passed the due time.
        {"a minute's sleep went by", 110.0, 170.0, std::nullopt},
    };
    // The wait is the time left, capped at one second: 110 - 100 leaves 10 and gives 1.0, while
    // 100.25 - 100 gives 0.25. At 110 or later nothing is left, so there is no step.
    for (const auto& c : cases) {
        auto step = QtMainLoop::continuousStep(c.due, c.now);
        ASSERT_EQ(step.has_value(), c.step.has_value()) << c.name;
        if (step) {
            EXPECT_NEAR(*step, *c.step, 1e-9) << c.name;
        }
    }
}

TEST_F(QtMainLoopTest, ACancelledOrDroppedTimerNeverFires) {
    bool cancelledFired = false;
    bool droppedFired = false;
    // With no delay it would be due as soon as the loop runs, so it has to be cancelled before
    // run().
    Timer cancelled = loop.after(0, [&] { cancelledFired = true; });
    cancelled.cancel();
    { Timer dropped = loop.after(0, [&] { droppedFired = true; }); }
    // Quitting 10 ms later gives both zero-delay timers time to fire if they were still
    // registered.
    loop.postAfter(0.01, [&] { events.quit(); });
    run();
    EXPECT_FALSE(cancelledFired);
    EXPECT_FALSE(droppedFired);
}

TEST_F(QtMainLoopTest, ARepeatingTimerFiresUntilCancelled) {
    int firings = 0;
    // Declared before it is assigned so that the callback can capture it and cancel the timer from
    // inside its own firing.
    Timer repeating;
    repeating = loop.every(0.001, 0, [&] {
        if (++firings == 3) {
            repeating.cancel();
            // At one firing per millisecond, 10 ms leaves room for several more, which would push
            // the count past three.
            loop.postAfter(0.01, [&] { events.quit(); });
        }
    });
    run();
    EXPECT_EQ(firings, 3);
}

TEST_F(QtMainLoopTest, BeforeWaitingObserversRunAfterTheTurnsWorkLowestOrderFirst) {
    std::vector<std::string> seen;
    // Registered in the order 1, 0, 2, so the expected result can only come from the order
    // argument. The one with order 2 quits, after the other two have run.
    Timer late = loop.beforeWaiting([&] { seen.push_back("order 1"); }, false, 1);
    Timer early = loop.beforeWaiting([&] { seen.push_back("order 0"); }, false, 0);
    Timer stop = loop.beforeWaiting([&] { events.quit(); }, false, 2);
    loop.post([&] { seen.push_back("posted"); });
    run();
    EXPECT_EQ(seen, (std::vector<std::string>{"posted", "order 0", "order 1"}));

    // One-shot observers are gone after their call.
    Timer again = loop.beforeWaiting([&] { events.quit(); }, false, 0);
    run();
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(QtMainLoopTest, ARepeatingObserverRunsOnEveryTurn) {
    int turns = 0;
    Timer every = loop.beforeWaiting(
        [&] {
            // The empty job gives the loop a reason to take another turn; without it the observer
            // might not be called again.
            if (++turns < 3) loop.post([] {});
            else events.quit();
        },
        true, 0);
    run();
    EXPECT_EQ(turns, 3);
}

TEST_F(QtMainLoopTest, ClocksAreWallTimeAndAnUptimeThatCountsSleep) {
    using namespace std::chrono;
    const double wall = duration<double>(system_clock::now().time_since_epoch()).count();
    EXPECT_NEAR(loop.now(), wall, 1);
    timespec monotonic{};
    // Read before uptime(), so the time that passes between the two calls can't make uptime look
    // behind.
    clock_gettime(CLOCK_MONOTONIC, &monotonic);
    // The boot-time clock includes time asleep, so it is never behind the monotonic one.
    EXPECT_GE(loop.uptime() + 1e-3, double(monotonic.tv_sec) + double(monotonic.tv_nsec) / 1e9);
}

TEST_F(QtMainLoopTest, InstallsItselfWhileItLives) {
    EXPECT_EQ(&MainLoop::current(), &loop);
}

}  // namespace
}  // namespace norvale
