// `norvale -try` as a person runs it from a terminal, twice in a row: each run starts from the built-in
// scene on a fresh simulated Mac, and `-home DIR` keeps the Mac's home, with what the first run changed,
// for the second.

#include "Foundation/Process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace norvale {
namespace {

// Reopens the scene's closed Safari tab: it is offered while the closed-tab list still holds it.
constexpr const char* kSteps = "type braga\nkey return\nq\n";
constexpr const char* kReopened = "Opened https://rail.example.net/times/braga";

class StagedHome : public ::testing::Test {
protected:
    ~StagedHome() override {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }

    std::string run(const std::vector<std::string>& more = {}) {
        ProcessRequest request{.executable = NORVALE_PROGRAM, .arguments = {"-try", "-pictures", (folder / "pictures").string()}};
        request.arguments.insert(request.arguments.end(), more.begin(), more.end());
        request.standardInput = kSteps;
        request.timeout = 100;
        auto ran = process::run(request);
        EXPECT_TRUE(ran && ran->exited && ran->status == 0) << (ran ? ran->standardOutput : ran.error().description);
        return ran ? ran->standardOutput : std::string();
    }

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("norvale-staged-home-test-" + std::to_string(::getpid()));
};

TEST_F(StagedHome, TwoRunsInARowStartFromTheSameScene) {
    const std::string first = run();
    const std::string second = run();
    EXPECT_NE(first.find(kReopened), std::string::npos) << first;
    EXPECT_NE(second.find(kReopened), std::string::npos) << "the closed tab is back in a fresh run:\n" << second;
    EXPECT_NE(first.find("fresh from the scene"), std::string::npos) << first;
}

TEST_F(StagedHome, AHomeNamedIsKeptFromRunToRun) {
    const auto home = folder / "home";
    const std::string first = run({"-home", home.string()});
    const std::string second = run({"-home", home.string()});
    EXPECT_NE(first.find(kReopened), std::string::npos) << first;
    EXPECT_EQ(second.find(kReopened), std::string::npos) << "the first run used the closed tab up:\n" << second;
    EXPECT_NE(second.find("kept from run to run"), std::string::npos) << second;
    EXPECT_TRUE(std::filesystem::exists(home / "Library" / "Preferences"));
}

}  // namespace
}  // namespace norvale
