#include "Switcher/WindowPictures.h"

#include "Platform/DesktopFixture.h"
#include "Platform/Sim/SimServices.h"
#include "System/CheckRun.h"

#include <gtest/gtest.h>

namespace norvale {
namespace {

class WindowPicturesTest : public sim::DesktopFixture {};

TEST_F(WindowPicturesTest, AllowedFollowsTheScreenCapturePreflightWithoutAsking) {
    ASSERT_FALSE(CheckRun::isCheckRun());
    WindowPictures pictures;
    mac.services().screenCapture().setAllowed(false);
    EXPECT_FALSE(pictures.allowed());
    mac.services().screenCapture().setAllowed(true);
    EXPECT_TRUE(pictures.allowed());
    EXPECT_FALSE(mac.services().screenCapture().requestShown());
}

}  // namespace
}  // namespace norvale
