/*
 * Tests coroutine tasks together with the queues they send work to and the loop they resume on. A
 * test spawns a task, drives it by running the loop or advancing its virtual time, and then checks
 * what the task wrote into the test's own variables. Tasks hold those variables by reference, so
 * the variables must outlive the tasks.
 */
#include "Runtime/SerialQueue.h"
#include "Runtime/Task.h"
#include "Runtime/TestLoop.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace norvale;

namespace {

constexpr BackgroundQueue kSerial{"Test", 1, "A line of the tests' own."};
constexpr BackgroundQueue kPool{"Pool", 2, "A pool of the tests' own."};

// Notes the thread on both sides of the wait: the job records where it ran, and the line after
// co_await records where the task went on. The job's 41 becomes 42 only after resuming, so the
// result proves that both parts ran.
Task<int> answerOnQueue(SerialQueue& queue, std::thread::id& ranOn, std::thread::id& resumedOn) {
    auto answer = [&] {
        ranOn = std::this_thread::get_id();
        return 41;
    };
    int value = co_await queue.run(std::move(answer));
    resumedOn = std::this_thread::get_id();
    co_return value + 1;
}

// Takes the task by value, so that the coroutine owns it while waiting; results is a reference and
// must outlive it.
Task<void> record(Task<int> task, std::vector<int>& results) { results.push_back(co_await std::move(task)); }

Task<std::string> greetingAfter(double seconds) {
    co_await sleep(seconds);
    co_return "hello";
}

}  // namespace

TEST(Task, QueueWorkRunsOffTheLoopAndResumesOnItExactlyOnce) {
    TestLoop loop;
    SerialQueue queue(kSerial);
    std::thread::id ranOn, resumedOn;
    std::vector<int> results;
    spawn(record(answerOnQueue(queue, ranOn, resumedOn), results));
    // Spawning alone delivers nothing; the result comes when the loop runs.
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(loop.runUntilIdle());
    EXPECT_EQ(results, std::vector<int>{42});
    EXPECT_NE(ranOn, std::this_thread::get_id());
    EXPECT_EQ(resumedOn, std::this_thread::get_id());
}

TEST(Task, SerialQueueRunsJobsOneAtATimeInOrder) {
    TestLoop loop;
    // On real threads: one at a time must hold where jobs could overlap.
    loop.runBackgroundOnThreads();
    SerialQueue queue(kSerial);
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    std::vector<int> order;
    std::mutex orderMutex;
    for (int i = 0; i < 20; ++i) {
        queue.async([&, i] {
            // fetch_add returns the count before this job, so anything but 0 means another job is
            // still inside.
            if (running.fetch_add(1) != 0) overlapped = true;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            {
                // Keeps the vector intact even if jobs did overlap, so the test would fail by its
                // checks and not by a data race.
                std::lock_guard lock(orderMutex);
                order.push_back(i);
            }
            running.fetch_sub(1);
        });
    }
    std::atomic<bool> done{false};
    // Queued last on a serial queue, so once it has run all 20 jobs are done and order can be read
    // without the lock.
    queue.async([&] { done = true; });
    while (!done) std::this_thread::yield();
    EXPECT_FALSE(overlapped);
    ASSERT_EQ(order.size(), 20u);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(order[i], i);
}

TEST(Task, SleepResumesWhenVirtualTimeReachesIt) {
    TestLoop loop;
    std::string result;
    // The reference is a parameter, not a capture: parameters are kept in the coroutine, while
    // captures would die with the temporary lambda at the end of this statement.
    spawn([](std::string& out) -> Task<void> { out = co_await greetingAfter(2.5); }(result));
    loop.advance(2.4);
    EXPECT_EQ(result, "");
    // 2.4 and 0.1 add up to the 2.5 seconds asked for.
    loop.advance(0.1);
    EXPECT_EQ(result, "hello");
}

TEST(Task, SharedFutureResumesEveryWaiterOnceWithOneRun) {
    TestLoop loop;
    int runs = 0;
    auto work = [](int& runs) -> Task<int> {
        ++runs;
        co_await sleep(1.0);
        co_return 7;
    };
    Future<int> shared = share(work(runs));
    std::vector<int> seen;
    auto wait = [](Future<int> future, std::vector<int>& seen) -> Task<void> { seen.push_back(co_await future); };
    spawn(wait(shared, seen));
    spawn(wait(shared, seen));
    // Completes the one sleep that both waiters depend on.
    loop.advance(1);
    spawn(wait(shared, seen));  // after the value is there: goes on at once
    loop.runUntilIdle();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(seen, (std::vector<int>{7, 7, 7}));
}

TEST(Task, DetachedWorkRunsOnItsOwnThread) {
    TestLoop loop;
    std::thread::id worker;
    bool done = false;
    spawn([](std::thread::id& worker, bool& done) -> Task<void> {
        auto note = [&] { worker = std::this_thread::get_id(); };
        co_await detached(kPool, std::move(note));
        done = true;
    }(worker, done));
    loop.runUntilIdle();
    EXPECT_TRUE(done);
    EXPECT_NE(worker, std::this_thread::get_id());
}

TEST(Task, CancelTokenIsSeenByTheTaskBetweenSteps) {
    TestLoop loop;
    CancelToken token;
    int steps = 0;
    spawn([](CancelToken token, int& steps) -> Task<void> {
        while (!token.isCancelled()) {
            ++steps;
            co_await sleep(1.0);
        }
        co_return;
    }(token, steps));
    // Steps are counted at 0, 1 and 2 seconds. The cancel at 2.5 is seen when the sleep ends at 3,
    // so there is no fourth. The task holds a copy of the token, and copies share the cancelled
    // state.
    loop.advance(2.5);
    token.cancel();
    loop.advance(5);
    EXPECT_EQ(steps, 3);
}

TEST(Task, RunUntilIdleGivesUpOnBackgroundWorkThatHangsAndNamesItsQueue) {
    TestLoop loop;
    std::mutex gate;
    // Held by the test so that the background job blocks until the gate is unlocked below.
    gate.lock();
    bool finished = false;
    spawn([](std::mutex& gate, bool& finished) -> Task<void> {
        auto pass = [&] {
            gate.lock();
            gate.unlock();
        };
        co_await detached(kPool, std::move(pass));
        finished = true;
    }(gate, finished));
    // runUntilIdle() must both return false and report a failure naming the queue. The outer macro
    // expects exactly one failure, so the inner check has to pass.
    EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(loop.runUntilIdle(0.05)), "the \"Pool\" queue");
    EXPECT_FALSE(finished);
    gate.unlock();
    EXPECT_TRUE(loop.runUntilIdle());
    EXPECT_TRUE(finished);
}

int add(int a, int b) { return a + b; }

TEST(Task, RunAndDetachedTakeTheFunctionAndItsArgumentsApart) {
    TestLoop loop;
    SerialQueue queue(kSerial);
    std::vector<std::string> seen;
    spawn([](SerialQueue& queue, std::vector<std::string>& seen) -> Task<void> {
        std::string word = "held";
        auto append = [](std::string text, int times) {
            std::string out;
            for (int i = 0; i < times; ++i) out += text;
            return out;
        };
        // The function is called on the queue with "held" and 2, giving "heldheld".
        seen.push_back(co_await queue.run(append, word, 2));
        int sum = co_await detached(kPool, add, 40, 2);
        seen.push_back(std::to_string(sum));
        // The arguments were copied in: the caller's own value is untouched.
        seen.push_back(word);
    }(queue, seen));
    loop.runUntilIdle();
    EXPECT_EQ(seen, (std::vector<std::string>{"heldheld", "42", "held"}));
}
