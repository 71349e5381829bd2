#include "Foundation/Process.h"

#include <gtest/gtest.h>

#include <chrono>

namespace norvale {
namespace {

TEST(Process, ReadsStandardOutputToTheEndAndTheExitStatus) {
    auto result = process::run({"/bin/sh", {"-c", "printf 'one\\ntwo'; exit 3"}, std::nullopt, 10.0});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->standardOutput, "one\ntwo");
    EXPECT_TRUE(result->exited);
    EXPECT_EQ(result->status, 3);
}

TEST(Process, ArgumentsReachTheChildUnreadByAnyShell) {
    auto result = process::run({"/bin/echo", {"a b", "$(rm -rf x)", "; ls", "-"}, std::nullopt, 10.0});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->standardOutput, "a b $(rm -rf x) ; ls -\n");
}

TEST(Process, StandardInputIsWrittenAndClosed) {
    std::string input(300000, 'z');
    auto result = process::run({"/bin/cat", {}, input, 10.0});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->standardOutput, input);
    // Without given input the child reads an empty standard input and does not wait for one.
    EXPECT_EQ(process::run({"/bin/cat", {}, std::nullopt, 10.0})->standardOutput, "");
}

TEST(Process, AChildThatStopsReadingItsInputIsNoFailure) {
    auto result = process::run({"/bin/true", {}, std::string(1 << 20, 'x'), 10.0});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 0);
}

TEST(Process, AFloodOnStandardErrorDoesNotStallTheChild) {
    auto result = process::run({"/bin/sh", {"-c", "head -c 1048576 /dev/zero >&2; echo done"}, std::nullopt, 20.0});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->standardOutput, "done\n");
}

TEST(Process, AChildPastItsTimeOutIsKilledAndReaped) {
    auto started = std::chrono::steady_clock::now();
    auto result = process::run({"/bin/sleep", {"30"}, std::nullopt, 0.5});
    auto took = std::chrono::steady_clock::now() - started;
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, ProcessFailure::Kind::timedOut);
    EXPECT_LT(took, std::chrono::seconds(10));
}

TEST(Process, AChildThatClosesItsOutputButLingersStillTimesOut) {
    auto result = process::run({"/bin/sh", {"-c", "exec >/dev/null; sleep 30"}, std::nullopt, 0.5});
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, ProcessFailure::Kind::timedOut);
}

TEST(Process, AMissingExecutableIsALaunchFailure) {
    auto result = process::run({"/no/such/tool", {"x"}, std::nullopt, 5.0});
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, ProcessFailure::Kind::launch);
    EXPECT_EQ(result.error().code, ENOENT);
    EXPECT_NE(result.error().description.find("/no/such/tool"), std::string::npos);
}

TEST(Process, AnExecutableIsNotLookedUpAlongThePath) {
    auto result = process::run({"echo", {"x"}, std::nullopt, 5.0});
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, ProcessFailure::Kind::launch);
}

TEST(Process, ASignalEndingTheChildIsReportedAsSuch) {
    auto result = process::run({"/bin/sh", {"-c", "kill -TERM $$"}, std::nullopt, 10.0});
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->exited);
    EXPECT_EQ(result->status, SIGTERM);
}

TEST(Process, LaunchStartsWithoutWaitingAndReportsAMissingExecutable) {
    EXPECT_TRUE(process::launch("/bin/true", {}));
    auto missing = process::launch("/no/such/tool", {});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, ENOENT);
}

}  // namespace
}  // namespace norvale
