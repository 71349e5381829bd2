/*
 * Checks which address is handed to the system when a privacy pane is opened by its anchor.
 * Opening goes through the main loop, so each test runs it until idle before reading the simulated
 * desktop's record of calls.
 */
#include "System/SystemSettingsPane.h"

#include "Platform/DesktopFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace norvale {
namespace {

class SystemSettingsPaneTest : public sim::DesktopFixture {
protected:
    // Keeps only the calls that open a URL, in the order they were made, and returns their
    // addresses.
    std::vector<std::string> opened() {
        std::vector<std::string> urls;
        for (const auto& call : mac.desktop().calls())
            if (call.kind == sim::SimDesktop::CallKind::openURL) urls.push_back(call.name);
        return urls;
    }
};

TEST_F(SystemSettingsPaneTest, OpensThePrivacyPaneOfEachAnchor) {
    for (const char* anchor : {SystemSettingsPane::accessibility, SystemSettingsPane::screenCapture,
                               SystemSettingsPane::automation, SystemSettingsPane::allFiles})
        SystemSettingsPane::open(anchor);
    loop.runUntilIdle();
    EXPECT_EQ(opened(), (std::vector<std::string>{
                            "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility",
                            "x-apple.systempreferences:com.apple.preference.security?Privacy_ScreenCapture",
                            "x-apple.systempreferences:com.apple.preference.security?Privacy_Automation",
                            "x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles",
                        }));
}

TEST_F(SystemSettingsPaneTest, AnAnchorOutsideURLSyntaxIsOpenedEncoded) {
    // A space becomes %20. The percent sign in "%zz" starts no valid escape, so it is encoded
    // itself, as %25.
    SystemSettingsPane::open("Privacy Accessibility");
    SystemSettingsPane::open("Privacy_%zz");
    loop.runUntilIdle();
    EXPECT_EQ(opened(), (std::vector<std::string>{
                            "x-apple.systempreferences:com.apple.preference.security?Privacy%20Accessibility",
                            "x-apple.systempreferences:com.apple.preference.security?Privacy_%25zz",
                        }));
}

TEST_F(SystemSettingsPaneTest, AnAnchorThatMakesNoValidAddressOpensNothing) {
    // The byte 0xFF never occurs in UTF-8, so no address can be formed and nothing is opened.
    SystemSettingsPane::open("Privacy_\xff");
    loop.runUntilIdle();
    EXPECT_TRUE(opened().empty());
}

}  // namespace
}  // namespace norvale
