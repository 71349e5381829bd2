/*
 * Switches the login item on and off through LoginItemSwitch::set and compares the simulated
 * system's status with the stored choice. A nullopt result means the change went through; a
 * refused change returns the system's text.
 */
#include "System/LoginItemSwitch.h"

#include "Platform/DesktopFixture.h"
#include "Platform/LoginItem.h"
#include "System/UserDefaults.h"

#include <gtest/gtest.h>

namespace norvale {
namespace {

class LoginItemSwitchTest : public sim::DesktopFixture {
protected:
    sim::SimLoginItem& loginItem() { return mac.services().loginItem(); }
    std::optional<bool> stored() const { return UserDefaults::app().boolean(LoginItemSwitch::openAtLoginKey); }
};

TEST_F(LoginItemSwitchTest, SwitchingOnAndOffRegistersAndStoresEachChoice) {
    EXPECT_EQ(LoginItemSwitch::set(true), std::nullopt);
    EXPECT_EQ(loginItem().status(), LoginItemStatus::enabled);
    EXPECT_EQ(stored(), true);

    EXPECT_EQ(LoginItemSwitch::set(false), std::nullopt);
    EXPECT_EQ(loginItem().status(), LoginItemStatus::notRegistered);
    EXPECT_EQ(stored(), false);
}

TEST_F(LoginItemSwitchTest, ARefusedChangeReturnsTheSystemsTextAndStoresNothing) {
    ASSERT_EQ(LoginItemSwitch::set(true), std::nullopt);
    // The item is switched on before the failure is set, so the refused switch to off has
    // something to leave alone: the stored choice must stay true, in step with the system's
    // status.
    loginItem().setFailure(LoginItemError{1, "The operation couldn’t be completed. Operation not permitted"});
    EXPECT_EQ(LoginItemSwitch::set(false), "The operation couldn’t be completed. Operation not permitted");
    EXPECT_EQ(stored(), true);
    EXPECT_EQ(loginItem().status(), LoginItemStatus::enabled);
}

}  // namespace
}  // namespace norvale
