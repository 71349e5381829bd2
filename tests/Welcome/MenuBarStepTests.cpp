/*
 * Checks the Open at Login switch of the last welcome step against a simulated login item. The
 * tests set the item's status or failure, build the step or click its switch, then compare the
 * switch, the row's text and the stored preference.
 */
#include "Welcome/MenuBarStep.h"

#include "Platform/Sim/SimServices.h"
#include "Welcome/CardRow.h"
#include "Welcome/WelcomeFixture.h"

#include <QCheckBox>

#include <gtest/gtest.h>

namespace norvale {
namespace {

class MenuBarStepTest : public testing::WelcomeFixture {
protected:
    // The step gets no login item as an argument, so tests steer it through this simulated one.
    sim::SimLoginItem& loginItem() { return mac.services().loginItem(); }
};

TEST_F(MenuBarStepTest, TheSwitchStartsFromTheLoginItemsStatus) {
    struct Case {
        LoginItemStatus status;
        bool on;
    };
    const Case cases[] = {{LoginItemStatus::enabled, true},
                          {LoginItemStatus::requiresApproval, false},
                          {LoginItemStatus::notRegistered, false},
                          {LoginItemStatus::notFound, false}};
    for (const Case& c : cases) {
        loginItem().setStatus(c.status);
        // Built anew after each setStatus(), because the starting position is taken from the
        // status at that time.
        MenuBarStep step({}, false, UserDefaults::app());
        EXPECT_EQ(step.loginSwitch()->isChecked(), c.on);
    }
}

TEST_F(MenuBarStepTest, ARefusedChangeShowsTheSystemsTextAndKeepsTheSwitch) {
    loginItem().setStatus(LoginItemStatus::notRegistered);
    MenuBarStep step({}, false, UserDefaults::app());
    const QString defaultLine = "Norvale starts with your Mac and waits in the menu bar.";
    EXPECT_EQ(step.loginRow()->lineText(), defaultLine);

    step.loginSwitch()->click();
    EXPECT_EQ(UserDefaults::app().boolean("openAtLogin"), true);
    EXPECT_EQ(step.loginRow()->lineText(), defaultLine);

    loginItem().setFailure(LoginItemError{1, "Operation not permitted"});
    // This click turns the switch from on to off. The refusal leaves it off while the stored value
    // stays true, so the two differ until a later change succeeds.
    step.loginSwitch()->click();
    EXPECT_FALSE(step.loginSwitch()->isChecked()) << "the switch stays where the user put it";
    EXPECT_EQ(step.loginRow()->lineText(), "Operation not permitted");
    EXPECT_EQ(UserDefaults::app().boolean("openAtLogin"), true) << "nothing stored for a refusal";

    loginItem().setFailure(std::nullopt);
    // Goes from off to on without a failure, which also replaces the error text with the usual
    // line.
    step.loginSwitch()->click();
    EXPECT_EQ(step.loginRow()->lineText(), defaultLine);
}

}  // namespace
}  // namespace norvale
