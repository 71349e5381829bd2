/*
 * Follows the welcome window through its life: first opening, resuming, closing, replay and Done.
 * The opener keeps the current window and picks its first step from the preferences, the view
 * saves each move, and the last step writes the finished flags. The tests drive the opener or the
 * footer buttons and then read back the preferences, the current step and the number of visible
 * windows. Closing by the user hides the window, whereas a replay or Done discards it.
 */
#include "Welcome/OnboardingOpener.h"
#include "Welcome/OnboardingView.h"

#include "Platform/Qt/QtWindow.h"
#include "Welcome/MenuBarStep.h"
#include "Welcome/StepFooter.h"
#include "Welcome/WelcomePill.h"
#include "Welcome/WelcomeFixture.h"

#include <QAbstractButton>
#include <QApplication>

#include <gtest/gtest.h>

namespace norvale {
namespace {

using Step = OnboardingView::Step;

class OnboardingWindowTest : public testing::WelcomeFixture {
protected:
    // Needs a window that is already open: EXPECT_NE records a failure but doesn't stop before the
    // pointer is used. The view is looked up on each call, so after a replay it is the new
    // window's.
    OnboardingView& view() {
        QtWindow* window = OnboardingOpener::window();
        EXPECT_NE(window, nullptr);
        return *static_cast<OnboardingView*>(window->contentView());
    }
    std::optional<std::int64_t> savedStepValue() { return UserDefaults::app().integer("onboarding.step"); }
    // Counts visible windows only, so one that is closed but not yet deleted doesn't add to the
    // number.
    int welcomeWindows() {
        int count = 0;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<QtWindow*>(widget) && widget->isVisible()) ++count;
        return count;
    }
};

TEST_F(OnboardingWindowTest, AFreshInstallOpensAtTheFirstStepAndSavesOnlyTheMoves) {
    OnboardingOpener::open(false, services());
    ASSERT_NE(OnboardingOpener::window(), nullptr);
    EXPECT_EQ(OnboardingOpener::window()->windowTitle(), "Welcome to Norvale");
    EXPECT_EQ(OnboardingOpener::window()->size(), QSize(960, 680));
    EXPECT_EQ(view().step(), Step::meet);
    EXPECT_EQ(savedStepValue(), std::nullopt) << "the first step shown is not written";

    // The stored numbers are the raw step values: accessibility is 1, browsers 2 and shortcut 3.
    // The last step entered wins, not the furthest one reached.
    view().go(Step::accessibility);
    EXPECT_EQ(savedStepValue(), 1);
    view().go(Step::shortcut);
    EXPECT_EQ(savedStepValue(), 3);
    view().go(Step::browsers);
    EXPECT_EQ(savedStepValue(), 2) << "going back is saved too";
}

TEST_F(OnboardingWindowTest, ALaterLaunchResumesAtTheStepLastEntered) {
    UserDefaults::app().set("onboarding.step", 3);
    OnboardingOpener::open(false, services());
    EXPECT_EQ(view().step(), Step::shortcut);
    EXPECT_EQ(OnboardingOpener::window()->isVisible(), true);
}

TEST_F(OnboardingWindowTest, OpeningAgainBringsTheSameWindowForward) {
    OnboardingOpener::open(false, services());
    QtWindow* first = OnboardingOpener::window();
    view().go(Step::browsers);
    first->close();
    OnboardingOpener::open(false, services());
    // The same pointer and the step reached earlier show that opening again reuses the hidden
    // window instead of building one from the saved step.
    EXPECT_EQ(OnboardingOpener::window(), first);
    EXPECT_EQ(view().step(), Step::browsers) << "closing only hid the window";
}

TEST_F(OnboardingWindowTest, AReplayClosesTheOpenWindowAndStartsOneAtTheFirstStep) {
    OnboardingOpener::open(false, services());
    // A QPointer becomes null when its object is deleted, so the test can ask about the old window
    // without touching freed memory.
    QPointer<QtWindow> old = OnboardingOpener::window();
    view().go(Step::browsers);
    OnboardingOpener::open(true, services());
    // Deletion is deferred, so the pending deletes have to run before `old` can be null.
    flushDeletes();
    EXPECT_TRUE(old.isNull()) << "the old window is closed and forgotten";
    EXPECT_EQ(view().step(), Step::meet);
    EXPECT_EQ(welcomeWindows(), 1);
}

TEST_F(OnboardingWindowTest, AReplayAfterTheUserClosedTheWindowOpensANewOne) {
    OnboardingOpener::open(false, services());
    view().go(Step::windows);
    QPointer<QtWindow> old = OnboardingOpener::window();
    // Here the window is already hidden when the replay starts. The replay must still delete it
    // rather than bring it forward at the windows step.
    old->close();
    OnboardingOpener::open(true, services());
    flushDeletes();
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(view().step(), Step::meet);
    EXPECT_EQ(welcomeWindows(), 1);
}

TEST_F(OnboardingWindowTest, DoneWritesTheFlagsTheStartUpReadsAndClosesTheWindow) {
    // 5 is the raw value of menuBar, so the window opens at the last step and one press of its
    // next button finishes the welcome.
    UserDefaults::app().set("onboarding.step", 5);
    OnboardingOpener::open(false, services());
    // Guards the cast below, which is valid only while the menu bar step is showing.
    ASSERT_EQ(view().step(), Step::menuBar);
    auto* step = static_cast<MenuBarStep*>(view().stepView());
    step->footer()->nextButton()->click();
    flushDeletes();

    EXPECT_EQ(UserDefaults::app().boolean("onboarding.done"), true);
    EXPECT_EQ(UserDefaults::app().boolean("welcomed"), true);
    // The saved step is removed, not set to 0, so a finished welcome leaves no position behind.
    EXPECT_EQ(savedStepValue(), std::nullopt);
    EXPECT_EQ(OnboardingOpener::window(), nullptr);
    EXPECT_EQ(welcomeWindows(), 0);
    EXPECT_TRUE(OnboardingOpener::isFinished(UserDefaults::app()));
    EXPECT_EQ(OnboardingOpener::savedStep(), Step::meet);
}

TEST_F(OnboardingWindowTest, AReplayWritesTheStepsButKeepsTheWelcomeFinished) {
    UserDefaults::app().set("onboarding.done", true);
    UserDefaults::app().set("welcomed", true);
    OnboardingOpener::open(true, services());
    view().go(Step::accessibility);
    // The replay saves its position as usual, yet savedStep() still answers meet below, because
    // the finished flags outrank the stored 1.
    EXPECT_EQ(savedStepValue(), 1);
    EXPECT_EQ(UserDefaults::app().boolean("onboarding.done"), true);
    EXPECT_EQ(OnboardingOpener::savedStep(), Step::meet);
}

TEST_F(OnboardingWindowTest, ADrawnWelcomeWritesNothing) {
    // Built directly, without the opener. Moves and done() then leave all three keys unset, so a
    // drawn view can't disturb a real welcome.
    OnboardingView drawn(Step::menuBar, true, services());
    drawn.go(Step::windows);
    drawn.go(Step::menuBar);
    // Fetched after the moves, because stepView() follows the current step; the second go() brings
    // it back to menuBar, as the cast requires.
    auto* step = static_cast<MenuBarStep*>(drawn.stepView());
    step->done();
    EXPECT_EQ(savedStepValue(), std::nullopt);
    EXPECT_EQ(UserDefaults::app().boolean("onboarding.done"), std::nullopt);
    EXPECT_EQ(UserDefaults::app().boolean("welcomed"), std::nullopt);
}

TEST_F(OnboardingWindowTest, EachStepsButtonsLeadAlongTheLine) {
    OnboardingOpener::open(false, services());
    const Step forward[] = {Step::accessibility, Step::browsers, Step::shortcut, Step::windows, Step::menuBar};
    for (Step expected : forward) {
        // Looked up anew on every pass, since each click moves the view to another step with a
        // footer of its own. Five presses lead through the six steps.
        StepFooter* footer = view().stepView()->findChild<StepFooter*>();
        ASSERT_NE(footer, nullptr);
        ASSERT_NE(footer->nextButton(), nullptr);
        footer->nextButton()->click();
        EXPECT_EQ(view().step(), expected);
    }
    // Starts from menuBar, where the loop above ended, and returns by the same steps to the first.
    const Step backward[] = {Step::windows, Step::shortcut, Step::browsers, Step::accessibility, Step::meet};
    for (Step expected : backward) {
        StepFooter* footer = view().stepView()->findChild<StepFooter*>();
        ASSERT_NE(footer->backButton(), nullptr);
        footer->backButton()->click();
        EXPECT_EQ(view().step(), expected);
    }
    EXPECT_EQ(view().stepView()->findChild<StepFooter*>()->backButton(), nullptr) << "the first step has no Back";
}

}  // namespace
}  // namespace norvale
