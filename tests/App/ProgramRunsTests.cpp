// The program as a person runs it from a terminal. `norvale -try` twice in a row: each run starts from the
// built-in scene on a fresh simulated Mac, and `-home DIR` keeps the Mac's home, with what the first run
// changed, for the second. `norvale -snapshot` draws each of the welcome's steps.

#include "Foundation/Process.h"

#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace norvale {
namespace {

// Reopens the scene's closed Safari tab: it is offered while the closed-tab list still holds it.
constexpr const char* kSteps = "type braga\nkey return\nq\n";
constexpr const char* kReopened = "Opened https://rail.example.net/times/braga";

class ProgramRuns : public ::testing::Test {
protected:
    ~ProgramRuns() override {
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
        std::filesystem::temp_directory_path() / ("norvale-program-runs-test-" + std::to_string(::getpid()));
};

TEST_F(ProgramRuns, TwoStagedRunsInARowStartFromTheSameScene) {
    const std::string first = run();
    const std::string second = run();
    EXPECT_NE(first.find(kReopened), std::string::npos) << first;
    EXPECT_NE(second.find(kReopened), std::string::npos) << "the closed tab is back in a fresh run:\n" << second;
    EXPECT_NE(first.find("fresh from the scene"), std::string::npos) << first;
}

TEST_F(ProgramRuns, AHomeNamedIsKeptFromRunToRun) {
    const auto home = folder / "home";
    const std::string first = run({"-home", home.string()});
    const std::string second = run({"-home", home.string()});
    EXPECT_NE(first.find(kReopened), std::string::npos) << first;
    EXPECT_EQ(second.find(kReopened), std::string::npos) << "the first run used the closed tab up:\n" << second;
    EXPECT_NE(second.find("kept from run to run"), std::string::npos) << second;
    EXPECT_TRUE(std::filesystem::exists(home / "Library" / "Preferences"));
}

class WelcomeSnapshot : public ProgramRuns, public ::testing::WithParamInterface<const char*> {};

TEST_P(WelcomeSnapshot, IsDrawnInBothAppearances) {
    std::filesystem::create_directories(folder);
    const auto picture = folder / (std::string(GetParam()) + ".png");
    ProcessRequest request{.executable = NORVALE_PROGRAM, .arguments = {"-snapshot", GetParam(), picture.string()}};
    request.timeout = 100;
    auto drawn = process::run(request);
    ASSERT_TRUE(drawn && drawn->exited && drawn->status == 0);
    const QImage image(QString::fromStdString(picture.string()));
    ASSERT_FALSE(image.isNull());
    // The light picture beside the dark one.
    EXPECT_GT(image.pixelColor(2, 2).lightness(), image.pixelColor(image.width() / 2 + 2, 2).lightness());
}

INSTANTIATE_TEST_SUITE_P(Steps, WelcomeSnapshot,
                         ::testing::Values("Welcome.meet", "Welcome.accessibility", "Welcome.browsers", "Welcome.shortcut",
                                           "Welcome.windows", "Welcome.menuBar", "WelcomePictures"),
                         [](const auto& info) {
                             std::string name;
                             for (char c : std::string(info.param)) if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             return name;
                         });

}  // namespace
}  // namespace norvale
