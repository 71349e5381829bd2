/*
 * Drives the accessibility step of the welcome window through a simulated grant and checks when
 * the window moves on by itself. A grant that arrives while the step is shown schedules a move to
 * the browsers step 0.9 seconds later; one that was already there does not. Leaving the step,
 * closing the window or replaying the welcome must cancel that move. Time passes only through
 * loop.advance(), so a test opens the step, changes the trust, advances the loop and then reads
 * the view.
 */
#include "Welcome/AccessibilityStep.h"

#include "Platform/Qt/QtWindow.h"
#include "ViewKit/StateChip.h"
#include "Welcome/CardRow.h"
#include "Welcome/OnboardingView.h"
#include "Welcome/StepFrame.h"
#include "Welcome/StepNote.h"
#include "Welcome/WelcomePill.h"
#include "Welcome/WelcomeFixture.h"

#include <gtest/gtest.h>

namespace norvale {
namespace {

using Step = OnboardingView::Step;

// The move starts only when the grant goes from absent to present and none is under way.
TEST(AccessibilityStepAdvance, OnlyTheArrivalOfTheGrantStartsTheMoveOnce) {
    struct Case {
        bool was, now, advancing, starts;
    };
    const Case cases[] = {
        {false, true, false, true},
        {false, true, true, false},   // already scheduled once for this step view
        {true, false, false, false},  // revoked: only the look changes
        {true, true, false, false},
        {false, false, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AccessibilityStep::startsAdvance(c.was, c.now, c.advancing), c.starts)
            << c.was << " -> " << c.now << " advancing " << c.advancing;
}

class AccessibilityStepTest : public testing::WelcomeFixture {
protected:
    // Each test begins without the grant. update() makes the permissions object read the changed
    // trust before a window opens.
    AccessibilityStepTest() {
        desktop().setTrusted(false);
        permissions.update();
    }

    // The welcome window open at the accessibility step.
    void openAtAccessibility() {
        // The saved number selects the step to open at: 1 is accessibility, and 2, saved after the
        // move, is browsers.
        UserDefaults::app().set("onboarding.step", 1);
        OnboardingOpener::open(false, services());
        ASSERT_EQ(view().step(), Step::accessibility);
    }
    // The view and step are looked up on each call because a replay or a change of step can
    // replace them. step() may be used only while the accessibility step is shown, since its cast
    // is unchecked.
    OnboardingView& view() { return *static_cast<OnboardingView*>(OnboardingOpener::window()->contentView()); }
    AccessibilityStep& step() { return *static_cast<AccessibilityStep*>(view().stepView()); }

    // The user ticks the program in System Settings; the step's once-a-second reading sees it.
    void grant(bool on) {
        desktop().setTrusted(on);
        loop.advance(1.0);
    }
};

TEST_F(AccessibilityStepTest, TheGrantSeenOnScreenMovesOnAfterNineTenthsOfASecond) {
    openAtAccessibility();
    EXPECT_EQ(step().frame()->footer()->nextButton()->text(), "Not now");
    EXPECT_FALSE(step().frame()->footer()->nextButton()->isFilled());
    grant(true);
    ASSERT_EQ(view().step(), Step::accessibility);
    EXPECT_TRUE(step().isGranted());
    EXPECT_TRUE(step().isAdvancing());
    EXPECT_EQ(step().frame()->footer()->nextButton()->text(), "Continue");
    EXPECT_EQ(step().note()->text(), "Both are on.");
    EXPECT_TRUE(step().note()->isGood());
    for (CardRow* row : step().rows()) EXPECT_FALSE(row->isQuiet());

    // Earlier calls are dropped so that the activation found below belongs to the move.
    desktop().clearCalls();
    // 0.89 is just short of the delay and 0.89 + 0.02 = 0.91 just past it, which pins the 0.9 from
    // both sides.
    loop.advance(0.89);
    EXPECT_EQ(view().step(), Step::accessibility);
    loop.advance(0.02);
    EXPECT_EQ(view().step(), Step::browsers);
    EXPECT_EQ(UserDefaults::app().integer("onboarding.step"), 2);
    const auto calls = desktop().calls();
    EXPECT_TRUE(std::ranges::any_of(calls, [](const auto& call) {
        return call.kind == sim::SimDesktop::CallKind::activateSelfIgnoring;
    })) << "the program comes back in front of System Settings";
}

TEST_F(AccessibilityStepTest, LeavingTheStepCancelsTheMoveOn) {
    openAtAccessibility();
    grant(true);
    ASSERT_TRUE(step().isAdvancePending());
    step().frame()->footer()->backButton()->click();
    ASSERT_EQ(view().step(), Step::meet);
    loop.advance(2);
    EXPECT_EQ(view().step(), Step::meet) << "no pull back from another step";
}

TEST_F(AccessibilityStepTest, ContinuingBeforeTheMoveDoesNotStepTwice) {
    openAtAccessibility();
    grant(true);
    step().frame()->footer()->nextButton()->click();
    ASSERT_EQ(view().step(), Step::browsers);
    // Going on to a third step makes a late move visible: had the timer survived, the view would
    // leave the shortcut step.
    view().go(Step::shortcut);
    loop.advance(2);
    EXPECT_EQ(view().step(), Step::shortcut);
}

TEST_F(AccessibilityStepTest, ClosingTheWindowCancelsTheMoveOn) {
    openAtAccessibility();
    grant(true);
    OnboardingOpener::window()->close();
    loop.advance(2);
    EXPECT_FALSE(OnboardingOpener::window()->isVisible()) << "the closed window is not brought back";
    EXPECT_EQ(view().step(), Step::accessibility);
}

TEST_F(AccessibilityStepTest, DoneOrAReplayMeanwhileIsNotUndone) {
    openAtAccessibility();
    grant(true);
    OnboardingOpener::open(true, services());
    // Objects waiting for deferred deletion are destroyed before time moves on, so the replaced
    // window is gone when its move would have been due.
    flushDeletes();
    loop.advance(2);
    EXPECT_EQ(view().step(), Step::meet) << "the replayed window stays at its first step";
}

TEST_F(AccessibilityStepTest, AGrantAlreadyThereWaitsForTheUser) {
    desktop().setTrusted(true);
    // The grant is known before the step is built, so the step never sees it arrive and shows the
    // chip instead of the button.
    permissions.update();
    openAtAccessibility();
    EXPECT_TRUE(step().isGranted());
    EXPECT_TRUE(step().allowedChip()->isVisibleTo(&step()));
    EXPECT_FALSE(step().askButton()->isVisibleTo(&step()));
    loop.advance(3);
    EXPECT_EQ(view().step(), Step::accessibility);
    EXPECT_FALSE(step().isAdvancing());
}

TEST_F(AccessibilityStepTest, ARevokedGrantOnlyChangesTheLook) {
    desktop().setTrusted(true);
    permissions.update();
    openAtAccessibility();
    grant(false);
    loop.advance(3);
    EXPECT_EQ(view().step(), Step::accessibility);
    EXPECT_FALSE(step().isGranted());
    EXPECT_EQ(step().note()->text(), "Moves on by itself once ticked. Not now leaves both off; tabs still work.");
    for (CardRow* row : step().rows()) EXPECT_TRUE(row->isQuiet());
}

TEST_F(AccessibilityStepTest, ComingBackBuildsTheStepAfreshWithoutASecondMove) {
    openAtAccessibility();
    grant(true);
    loop.advance(1);
    ASSERT_EQ(view().step(), Step::browsers);
    // The new step starts with the grant already present, so its readings bring no change that
    // could schedule another move.
    view().go(Step::accessibility);
    EXPECT_FALSE(step().isAdvancing());
    loop.advance(3);
    EXPECT_EQ(view().step(), Step::accessibility);
}

TEST_F(AccessibilityStepTest, TheButtonAsksTheSystemAndOpensTheAccessibilityList) {
    openAtAccessibility();
    // One click has to do both: raise the system's trust prompt and open the settings page at the
    // accessibility list.
    step().askButton()->click();
    EXPECT_TRUE(desktop().trustPromptShown());
    const auto calls = desktop().calls();
    EXPECT_TRUE(std::ranges::any_of(calls, [](const auto& call) {
        return call.kind == sim::SimDesktop::CallKind::openURL &&
               call.name == "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility";
    }));
}

}  // namespace
}  // namespace norvale
