#include "Switcher/WindowPictures.h"

#include "Platform/DesktopFixture.h"
#include "Platform/Sim/SimServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace norvale {
namespace {

struct ArgumentsCase {
    const char* name;
    std::vector<std::string> arguments;
    bool checkRun;
};

class CheckRunArguments : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(CheckRunArguments, CountWhenAnArgumentBeginsWithAStagedMode) {
    EXPECT_EQ(WindowPictures::isCheckRun(GetParam().arguments), GetParam().checkRun);
}

INSTANTIATE_TEST_SUITE_P(
    Launches, CheckRunArguments,
    ::testing::Values(ArgumentsCase{"PlainLaunch", {"/Applications/Norvale.app/Contents/MacOS/Norvale"}, false},
                      ArgumentsCase{"Try", {"norvale", "-try"}, true},
                      ArgumentsCase{"TryWithScene", {"norvale", "-try", "scenes/busy.json"}, true},
                      ArgumentsCase{"Render", {"norvale", "-render", "out"}, true},
                      ArgumentsCase{"Snapshot", {"norvale", "-snapshot", "panel", "panel.png"}, true},
                      ArgumentsCase{"Measure", {"norvale", "-measure"}, true},
                      ArgumentsCase{"ModeWithMoreLetters", {"norvale", "-tryharder"}, true},
                      ArgumentsCase{"ModeInsideAnArgument", {"norvale", "--try", "x-render"}, false},
                      ArgumentsCase{"OtherFlag", {"norvale", "-NSDocumentRevisionsDebugMode", "YES"}, false},
                      ArgumentsCase{"None", {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

class WindowPicturesTest : public sim::DesktopFixture {};

TEST_F(WindowPicturesTest, AllowedFollowsTheScreenCapturePreflightWithoutAsking) {
    ASSERT_FALSE(WindowPictures::isCheckRun());
    WindowPictures pictures;
    mac.services().screenCapture().setAllowed(false);
    EXPECT_FALSE(pictures.allowed());
    mac.services().screenCapture().setAllowed(true);
    EXPECT_TRUE(pictures.allowed());
    EXPECT_FALSE(mac.services().screenCapture().requestShown());
}

}  // namespace
}  // namespace norvale
