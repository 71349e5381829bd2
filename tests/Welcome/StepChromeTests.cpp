/*
 * Pins down the look and behaviour of the parts that the welcome steps share: tints, progress
 * dots, pill buttons, cards, footer and card rows. Most values come from static functions that
 * take the state as arguments, so they are compared without drawing anything. The footer tests
 * build real widgets over a simulated Mac, and one of them sends key presses to a shown window.
 */
#include "Welcome/CardRow.h"
#include "Welcome/StepCard.h"
#include "Welcome/StepDots.h"
#include "Welcome/StepFooter.h"
#include "Welcome/WelcomePill.h"
#include "Welcome/WelcomeTint.h"

#include "ViewKit/Support/SimulatedMac.h"
#include "ViewKit/Theme.h"

#include <QTest>

#include <gtest/gtest.h>

namespace norvale {
namespace {

using Step = OnboardingView::Step;

TEST(WelcomeTints, AreTheFourFixedColours) {
    EXPECT_EQ(WelcomeTint::tabs(), Color::rgb255(42, 120, 214));
    EXPECT_EQ(WelcomeTint::windows(), Color::rgb255(125, 91, 240));
    EXPECT_EQ(WelcomeTint::switcher(), Color::rgb255(47, 184, 201));
    EXPECT_EQ(WelcomeTint::permission(), Color::rgb255(90, 140, 204));
}

TEST(StepDotsShape, TheCurrentStepIsWideAndTheOthersShowWhatIsDone) {
    struct Case {
        Step step, current;
        QSizeF size;
        Color fill;
    };
    // Position decides the fill: steps before the current one get 0.3, steps after it 0.12.
    // Shortcut comes after browsers, so it is still faint, while meet and windows lie before
    // menuBar and count as done.
    const Case cases[] = {
        {Step::meet, Step::meet, {22, 7}, Theme::brand()},
        {Step::browsers, Step::meet, {7, 7}, Theme::primary().opacity(0.12)},
        {Step::meet, Step::menuBar, {7, 7}, Theme::primary().opacity(0.3)},
        {Step::windows, Step::menuBar, {7, 7}, Theme::primary().opacity(0.3)},
        {Step::menuBar, Step::menuBar, {22, 7}, Theme::brand()},
        {Step::shortcut, Step::browsers, {7, 7}, Theme::primary().opacity(0.12)},
    };
    for (const Case& c : cases) {
        const auto dot = StepDots::dot(c.step, c.current);
        EXPECT_EQ(dot.size, c.size);
        EXPECT_EQ(dot.fill, c.fill);
    }
    // The label counts from one: menuBar has the raw value 5 and reads as step 6.
    EXPECT_EQ(StepDots::label(Step::menuBar), "Step 6 of 6");
    EXPECT_EQ(StepDots::label(Step::shortcut), "Step 4 of 6");
    // One wide dot, five small ones and the five gaps of 6 between six dots: 22 + 35 + 30 = 87.
    EXPECT_EQ(StepDots(Step::meet).sizeHint().width(), 22 + 5 * 7 + 5 * 6);
}

TEST(WelcomePillLook, FilledOrFaintAndDimmedWhenDisabled) {
    // The first argument chooses filled or faint. The second works in opposite directions: it
    // thins the filled pill to 0.8 and strengthens the faint one from 0.1 to 0.2.
    EXPECT_EQ(WelcomePill::background(true, false), Theme::brand());
    EXPECT_EQ(WelcomePill::background(true, true), Theme::brand().opacity(0.8));
    EXPECT_EQ(WelcomePill::background(false, false), Theme::primary().opacity(0.1));
    EXPECT_EQ(WelcomePill::background(false, true), Theme::primary().opacity(0.2));
    EXPECT_EQ(WelcomePill::labelColour(true), Color::white());
    EXPECT_EQ(WelcomePill::opacity(false), 0.45);
    EXPECT_EQ(WelcomePill::opacity(true), 1);
    EXPECT_EQ(StepCard::fillOpacity(true), 0.07);
    EXPECT_EQ(StepCard::fillOpacity(false), 0.045);
    EXPECT_EQ(StepCard::borderOpacity(true), 0.12);
    EXPECT_EQ(StepCard::borderOpacity(false), 0.08);
}

class StepFooterTest : public ::testing::Test {
protected:
    // A fixture member, so it outlives the widgets that the test bodies create as locals.
    testing::SimulatedMac mac;
};

TEST_F(StepFooterTest, AFooterWithoutButtonsKeepsItsNoteLine) {
    StepFooter footer(StepFooter::Options{.step = Step::windows});
    EXPECT_EQ(footer.backButton(), nullptr);
    EXPECT_EQ(footer.nextButton(), nullptr);
    // A single space instead of an empty text keeps the line's height, so footers with and without
    // a note are equally tall, as checked below.
    EXPECT_EQ(footer.noteText(), " ");
    StepFooter noted(StepFooter::Options{.step = Step::windows, .note = "A note"});
    EXPECT_EQ(footer.sizeHint().height(), noted.sizeHint().height());
}

TEST_F(StepFooterTest, TheBackTitleReplacesBackAndADisabledNextIgnoresReturn) {
    int presses = 0;
    StepFooter footer(StepFooter::Options{
        .step = Step::browsers,
        .back = [] {},
        .backTitle = "Earlier",
        .next = StepFooter::Next{"Continue", true, [&presses] { ++presses; }},
        .nextEnabled = false,
    });
    EXPECT_EQ(footer.backButton()->text(), "Earlier");
    EXPECT_GE(footer.backButton()->sizeHint().width(), 80);
    EXPECT_GE(footer.nextButton()->sizeHint().width(), 170);
    footer.show();
    footer.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&footer));
    // Sent to the footer, not to the button, so a press can arrive only by way of the default
    // button.
    QTest::keyClick(&footer, Qt::Key_Return);
    footer.nextButton()->click();
    EXPECT_EQ(presses, 0);
    // Proves that the disabled state was what held the presses back: the same key now raises the
    // count from 0 to 1.
    footer.nextButton()->setEnabled(true);
    QTest::keyClick(&footer, Qt::Key_Return);
    EXPECT_EQ(presses, 1) << "Return presses the default button";
}

TEST_F(StepFooterTest, AQuietRowDimsItsBadgeAndTitle) {
    CardRow row("power", Theme::brand(), "Open at Login", "line", true);
    // The opacity and colours take the quiet flag as an argument; isQuiet() and height() read the
    // row itself.
    EXPECT_EQ(CardRow::badgeOpacity(true), 0.7);
    EXPECT_EQ(CardRow::titleColour(true), Theme::secondary());
    EXPECT_TRUE(row.isQuiet());
    row.setQuiet(false);
    EXPECT_EQ(CardRow::titleColour(false), Theme::primary());
    EXPECT_EQ(row.height(), 66);
}

}  // namespace
}  // namespace norvale
