/*
 * Checks the windows step from its pure helpers up to the live widget. The first tests compare the
 * sentence built from a list of keys and the line widths of the miniature cards. The fixture tests
 * then build the step on the simulated hotkeys and permissions, and follow a Screen Recording
 * grant through to the note, the button and the cards. Simulated time moves only when a test
 * advances the loop.
 */
#include "Welcome/WindowsStep.h"

#include "Welcome/MiniSwitcher.h"
#include "Welcome/StepFrame.h"
#include "Welcome/StepNote.h"
#include "Platform/Sim/SimServices.h"
#include "Welcome/WelcomeFixture.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

namespace norvale {
namespace {

TEST(WindowsStepLine, NamesTheSwitchersKeysOrWhereToSetThem) {
    EXPECT_EQ(WindowsStep::line({"⌥", "Tab"}),
              "Press ⌥Tab to see every open window. The arrow keys or typing choose one; Return switches.");
    EXPECT_EQ(WindowsStep::line({}), "Every open window in one place. Set its shortcut in Settings › Shortcuts.");
    // Keys are only ever an argument of the text.
    EXPECT_EQ(WindowsStep::line({"{}"}),
              "Press {} to see every open window. The arrow keys or typing choose one; Return switches.");
}

TEST(MiniSwitcherLines, EachCardHasItsOwnStablePattern) {
    // Card 1 is card 0 with 17 added to each line, as in 46 to 63 and 77 to 94. Whole numbers let
    // the doubles be compared exactly.
    const double card0[] = {46, 77, 48, 79};
    const double card1[] = {63, 94, 65, 96};
    for (int line = 0; line < 4; ++line) {
        EXPECT_EQ(MiniSwitcher::lineWidth(line, 0), card0[line]);
        EXPECT_EQ(MiniSwitcher::lineWidth(line, 1), card1[line]);
    }
}

class WindowsStepTest : public testing::WelcomeFixture {};

TEST_F(WindowsStepTest, TheDefaultShortcutShowsTwoCapsAndTheLineNamesThem) {
    WindowsStep step({}, {}, hotkeys, permissions);
    EXPECT_EQ(step.keys(), (std::vector<std::string>{"⌥", "Tab"}));
    EXPECT_EQ(step.capCount(), 2);
    EXPECT_EQ(step.frame()->text(),
              "Press ⌥Tab to see every open window. The arrow keys or typing choose one; Return switches.");
}

TEST_F(WindowsStepTest, WithoutABindingTheRowOfCapsIsEmpty) {
    hotkeys.set(std::nullopt, HotkeyCenter::Target::windows());
    WindowsStep step({}, {}, hotkeys, permissions);
    EXPECT_EQ(step.capCount(), 0);
    EXPECT_EQ(step.frame()->text(), "Every open window in one place. Set its shortcut in Settings › Shortcuts.");
}

TEST_F(WindowsStepTest, AllowingScreenRecordingTurnsTheNoteAndTheCards) {
    // The holder owns the step and, as a local, is destroyed before the fixture's permissions that
    // the step was given. Showing or hiding it does the same to the step.
    auto holder = std::make_unique<QWidget>();
    auto* step = new WindowsStep({}, {}, hotkeys, permissions, holder.get());
    holder->show();
    EXPECT_EQ(step->note()->text(), "Optional: Screen Recording shows each window’s picture.");
    EXPECT_TRUE(step->allowButton()->isVisibleTo(step));
    EXPECT_FALSE(step->switcher()->showsPictures());

    step->allowButton()->click();
    mac.services().screenCapture().setAllowed(true);
    // The grant is set behind the step's back, so time has to pass before the step can show it.
    loop.advance(1.0);
    loop.runUntilIdle();
    EXPECT_EQ(step->note()->text(), "Each card shows its window’s picture.");
    EXPECT_TRUE(step->note()->isGood());
    EXPECT_FALSE(step->allowButton()->isVisibleTo(step));
    EXPECT_TRUE(step->switcher()->showsPictures());

    holder->hide();
    mac.services().screenCapture().setAllowed(false);
    // Three seconds outlast the one that was enough to notice the grant, so a reading still
    // running would have turned this false.
    loop.advance(3.0);
    EXPECT_TRUE(permissions.screenRecording()) << "the reading stops when the step leaves the screen";
}

}  // namespace
}  // namespace norvale
