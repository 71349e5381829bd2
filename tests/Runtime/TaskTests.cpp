#include "Runtime/SerialQueue.h"
#include "Runtime/Task.h"
#include "Runtime/TestLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace norvale;

namespace {

Task<int> answerOnQueue(SerialQueue& queue, std::thread::id& ranOn, std::thread::id& resumedOn) {
    int value = co_await queue.run([&] {
        ranOn = std::this_thread::get_id();
        return 41;
    });
    resumedOn = std::this_thread::get_id();
    co_return value + 1;
}

Task<void> record(Task<int> task, std::vector<int>& results) { results.push_back(co_await std::move(task)); }

Task<std::string> greetingAfter(double seconds) {
    co_await sleep(seconds);
    co_return "hello";
}

}  // namespace

TEST(Task, QueueWorkRunsOffTheLoopAndResumesOnItExactlyOnce) {
    TestLoop loop;
    SerialQueue queue("Test");
    std::thread::id ranOn, resumedOn;
    std::vector<int> results;
    spawn(record(answerOnQueue(queue, ranOn, resumedOn), results));
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(loop.runUntilIdle());
    EXPECT_EQ(results, std::vector<int>{42});
    EXPECT_NE(ranOn, std::this_thread::get_id());
    EXPECT_EQ(resumedOn, std::this_thread::get_id());
}

TEST(Task, SerialQueueRunsJobsOneAtATimeInOrder) {
    TestLoop loop;
    SerialQueue queue("Order");
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    std::vector<int> order;
    std::mutex orderMutex;
    for (int i = 0; i < 20; ++i) {
        queue.async([&, i] {
            if (running.fetch_add(1) != 0) overlapped = true;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            {
                std::lock_guard lock(orderMutex);
                order.push_back(i);
            }
            running.fetch_sub(1);
        });
    }
    std::atomic<bool> done{false};
    queue.async([&] { done = true; });
    while (!done) std::this_thread::yield();
    EXPECT_FALSE(overlapped);
    ASSERT_EQ(order.size(), 20u);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(order[i], i);
}

TEST(Task, SleepResumesWhenVirtualTimeReachesIt) {
    TestLoop loop;
    std::string result;
    spawn([](std::string& out) -> Task<void> { out = co_await greetingAfter(2.5); }(result));
    loop.advance(2.4);
    EXPECT_EQ(result, "");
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
        co_await detached([&] { worker = std::this_thread::get_id(); });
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
    loop.advance(2.5);
    token.cancel();
    loop.advance(5);
    EXPECT_EQ(steps, 3);
}

TEST(Task, RunUntilIdleGivesUpOnBackgroundWorkThatHangs) {
    TestLoop loop;
    std::mutex gate;
    gate.lock();
    bool finished = false;
    spawn([](std::mutex& gate, bool& finished) -> Task<void> {
        co_await detached([&] {
            gate.lock();
            gate.unlock();
        });
        finished = true;
    }(gate, finished));
    EXPECT_FALSE(loop.runUntilIdle(0.05));
    EXPECT_FALSE(finished);
    gate.unlock();
    EXPECT_TRUE(loop.runUntilIdle());
    EXPECT_TRUE(finished);
}
