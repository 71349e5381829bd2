/*
 * Covers the step that shows and records the panel's shortcut. Table tests check the recorder's
 * state changes and the texts by themselves, and the fixture tests then send keystrokes through
 * the simulated desktop to a real window. Recording suspends the program's shortcuts and catches
 * the keys; a valid keystroke binds the panel, and every way of stopping must give the shortcuts
 * back. The remaining tests check the key caps, and the lit state that follows the panel's opening
 * notice.
 */
#include "Welcome/ShortcutStep.h"

#include "Panel/PanelController.h"
#include "Platform/Qt/QtWindow.h"
#include "Runtime/NotificationCenter.h"
#include "Welcome/BigKey.h"
#include "Welcome/MiniPanel.h"
#include "Welcome/OnboardingView.h"
#include "Welcome/ShortcutRecorder.h"
#include "Welcome/StepNote.h"
#include "Welcome/WelcomeFixture.h"

#include <QAbstractButton>
#include <QTest>

#include <gtest/gtest.h>

namespace norvale {
namespace {

using State = ShortcutRecorder::State;
using Target = HotkeyCenter::Target;

// Builds the same event for the table tests and for press(), so a returned event can be compared
// with a fresh one.
Event keyDown(std::uint16_t keyCode, std::uint64_t modifiers = 0) {
    return Event{.type = EventType::keyDown, .keyCode = keyCode, .modifierFlags = modifiers};
}

TEST(ShortcutRecorderStates, EachKeyWhileRecordingMovesTheRecorderOn) {
    // Stands in for the keystrokes macOS keeps. key() receives the set as an argument, so the
    // table doesn't depend on the machine's own settings.
    const Hotkey commandSpace{49, Hotkey::command};
    const std::set<Hotkey> taken{commandSpace};
    struct Case {
        const char* what;
        State state;
        Event event;
        ShortcutRecorder::Outcome expected;
    };
    // An outcome carries a hotkey only when one was recorded. Key 49 with Command is in `taken`
    // and gives refused; from there 49 with Option is free and gives idle with that hotkey. Shift
    // alone doesn't make a letter valid, so it leaves the state as it was.
    const Case cases[] = {
        {"Escape stops", State::recording, keyDown(53), {State::idle}},
        {"Escape stops a refusal too", State::refused, keyDown(53), {State::idle}},
        {"a plain letter is ignored", State::recording, keyDown(40), {State::recording}},
        {"Delete alone is no shortcut", State::recording, keyDown(51), {State::recording}},
        {"a letter keeps the refusal showing", State::refused, keyDown(40, Hotkey::shift), {State::refused}},
        {"F5 needs no modifier", State::recording, keyDown(96), {State::idle, Hotkey{96, 0}}},
        {"a keystroke macOS keeps is refused", State::recording, keyDown(49, Hotkey::command), {State::refused}},
        {"after a refusal a free one is recorded", State::refused, keyDown(49, Hotkey::option),
         {State::idle, Hotkey{49, Hotkey::option}}},
        {"idle hears nothing", State::idle, keyDown(49, Hotkey::option), {State::idle}},
    };
    for (const Case& c : cases) EXPECT_EQ(ShortcutRecorder::key(c.state, c.event, taken), c.expected) << c.what;
    // The button starts a recording from idle and cancels from both other states.
    EXPECT_EQ(ShortcutRecorder::pressed(State::idle), State::recording);
    EXPECT_EQ(ShortcutRecorder::pressed(State::recording), State::idle);
    EXPECT_EQ(ShortcutRecorder::pressed(State::refused), State::idle);
}

TEST(ShortcutStepTexts, TheButtonAndTheKeysPlaceSayWhatTheRecorderDoes) {
    // The flag says whether a shortcut is set. It changes the title only while idle; the other
    // states offer Cancel.
    EXPECT_EQ(ShortcutStep::buttonTitle(State::idle, true), "Change the shortcut");
    EXPECT_EQ(ShortcutStep::buttonTitle(State::idle, false), "Record a shortcut");
    EXPECT_EQ(ShortcutStep::buttonTitle(State::recording, true), "Cancel");
    EXPECT_EQ(ShortcutStep::buttonTitle(State::refused, false), "Cancel");
    // The label joins the caps with spaces, so the shortcut is read out along with the action.
    // Without caps it is the plain title.
    EXPECT_EQ(ShortcutStep::buttonAccessibilityLabel({"⌥", "Space"}), "Change the shortcut, now ⌥ Space");
    EXPECT_EQ(ShortcutStep::buttonAccessibilityLabel({}), "Record a shortcut");
    EXPECT_EQ(ShortcutStep::placeText(State::recording, true), "Press a shortcut…");
    EXPECT_EQ(ShortcutStep::placeText(State::refused, true), "macOS uses that one");
    EXPECT_EQ(ShortcutStep::placeText(State::idle, false), "No shortcut yet");
    // Idle with a shortcut has no text, because the key caps take that place.
    EXPECT_EQ(ShortcutStep::placeText(State::idle, true), std::nullopt);
}

class ShortcutStepTest : public testing::WelcomeFixture {
protected:
    // The program counts as active from the start, since being deactivated ends a recording.
    ShortcutStepTest() { desktop().activateSelf(true); }

    // Saves 3, the raw value of the shortcut step, so the opener resumes there. It then waits for
    // the window to be active, because a recording ends when another window takes over.
    ShortcutStep& open() {
        UserDefaults::app().set("onboarding.step", 3);
        OnboardingOpener::open(false, services());
        QtWindow* window = OnboardingOpener::window();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        return step();
    }
    OnboardingView& view() { return *static_cast<OnboardingView*>(OnboardingOpener::window()->contentView()); }
    // The cast holds only while the view is at the shortcut step; a test that moves on must not
    // call this afterwards.
    ShortcutStep& step() { return *static_cast<ShortcutStep*>(view().stepView()); }
    std::vector<std::string> capTexts() {
        std::vector<std::string> texts;
        for (BigKey* cap : step().caps()) texts.push_back(cap->key());
        return texts;
    }
    // Returns what the desktop lets through: the event itself, or nothing when it was swallowed.
    std::optional<Event> press(std::uint16_t keyCode, std::uint64_t modifiers = 0) {
        return desktop().postEvent(keyDown(keyCode, modifiers));
    }
    // Checks both halves of giving back: no hold remains, and the panel's shortcut is registered
    // again.
    void expectShortcutsOn() {
        EXPECT_FALSE(hotkeys.suspended());
        EXPECT_TRUE(hotkeys.isRegistered(Target::panel()));
    }
};

TEST_F(ShortcutStepTest, TheDefaultShortcutShowsAsTwoLargeCaps) {
    open();
    EXPECT_EQ(capTexts(), (std::vector<std::string>{"⌥", "Space"}));
    // A single symbol is drawn large without side padding, while a word gets a smaller font and 30
    // on the side.
    EXPECT_EQ(BigKey::font("⌥").size, 34);
    EXPECT_EQ(BigKey::font("Space").size, 20);
    EXPECT_EQ(BigKey::sidePadding("Space"), 30);
    EXPECT_EQ(BigKey::sidePadding("⌥"), 0);
    EXPECT_EQ(step().recorderButton()->text(), "Change the shortcut");
    EXPECT_EQ(step().recorderButton()->accessibleName(), "Change the shortcut, now ⌥ Space");
}

TEST_F(ShortcutStepTest, RecordingBindsTheNextValidKeystrokeToThePanel) {
    open();
    step().recorderButton()->click();
    EXPECT_EQ(step().state(), State::recording);
    EXPECT_EQ(step().shownPlaceText(), "Press a shortcut…");
    // The shortcuts are off while recording, so pressing the current one can be recorded instead
    // of opening the panel.
    EXPECT_TRUE(hotkeys.suspended());

    EXPECT_EQ(press(40), std::nullopt) << "a plain letter is swallowed and ignored";
    EXPECT_EQ(step().state(), State::recording);

    press(40, Hotkey::control | Hotkey::option);
    loop.runUntilIdle();
    EXPECT_EQ(step().state(), State::idle);
    EXPECT_EQ(hotkeys.bindings().at(Target::panel()), (Hotkey{40, Hotkey::control | Hotkey::option}));
    expectShortcutsOn();
    // Each modifier gets a cap of its own before the key, so two modifiers and K make three caps.
    EXPECT_EQ(capTexts(), (std::vector<std::string>{"⌃", "⌥", "K"}));
}

TEST_F(ShortcutStepTest, AKeystrokeMacOSKeepsIsRefusedUntilEscape) {
    open();
    step().recorderButton()->click();
    press(49, Hotkey::command);
    EXPECT_EQ(step().state(), State::refused);
    EXPECT_EQ(step().shownPlaceText(), "macOS uses that one");
    press(53);
    EXPECT_EQ(step().state(), State::idle);
    // A refused keystroke never reaches the bindings, so the default of Option and Space survives
    // the cancelled recording.
    EXPECT_EQ(hotkeys.bindings().at(Target::panel()), (Hotkey{49, Hotkey::option})) << "unchanged";
    expectShortcutsOn();
}

TEST_F(ShortcutStepTest, TheWindowSwitchersKeystrokeMovesToThePanel) {
    open();
    step().recorderButton()->click();
    press(48, Hotkey::option);
    loop.runUntilIdle();
    EXPECT_EQ(hotkeys.bindings().at(Target::panel()), (Hotkey{48, Hotkey::option}));
    // A keystroke belongs to one target. Giving it to the panel removes the window switcher's
    // entry altogether, rather than leaving two targets on the same keys.
    EXPECT_FALSE(hotkeys.bindings().contains(Target::windows()));
}

TEST_F(ShortcutStepTest, LeavingTheStepWhileRecordingGivesTheShortcutsBack) {
    open();
    step().recorderButton()->click();
    ASSERT_TRUE(hotkeys.suspended());
    view().go(OnboardingView::Step::windows);
    expectShortcutsOn();
    // The event comes back whole, so nothing swallowed it. A recorder still listening would have
    // returned nothing, as it does for the plain letter above.
    EXPECT_EQ(press(49, Hotkey::option), keyDown(49, Hotkey::option)) << "no monitor is left behind";
}

TEST_F(ShortcutStepTest, ClosingTheWindowWhileRecordingGivesTheShortcutsBack) {
    open();
    step().recorderButton()->click();
    OnboardingOpener::window()->close();
    // The step can still be read here because closing hides the window and keeps its view.
    EXPECT_EQ(step().state(), State::idle);
    expectShortcutsOn();
    EXPECT_EQ(press(49, Hotkey::option), keyDown(49, Hotkey::option));
}

TEST_F(ShortcutStepTest, AnotherWindowBecomingKeyEndsTheRecording) {
    open();
    step().recorderButton()->click();
    // A window of the same program, so only the key window changes here and the program itself
    // stays active.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_EQ(step().state(), State::idle);
    expectShortcutsOn();
}

TEST_F(ShortcutStepTest, TheProgramBeingDeactivatedEndsTheRecording) {
    open();
    step().recorderButton()->click();
    int finder = desktop().addApp(sim::SimDesktop::App{.bundleIdentifier = "com.apple.finder", .name = "Finder"});
    desktop().activate(finder);
    // Lets pending work run, so that the news of the other app's activation has arrived before the
    // state is read.
    loop.runUntilIdle();
    EXPECT_EQ(step().state(), State::idle);
    expectShortcutsOn();
}

TEST_F(ShortcutStepTest, StoppingGivesBackOnlyTheStepsOwnHold) {
    open();
    // Holds add up: this one and the step's make two. Escape releases the step's, the shortcuts
    // stay suspended for the other, and they return once release() drops the last one.
    HotkeyCenter::Suspension other = hotkeys.suspend();
    step().recorderButton()->click();
    press(53);
    EXPECT_EQ(step().state(), State::idle);
    EXPECT_TRUE(hotkeys.suspended()) << "another recorder still waits";
    other.release();
    expectShortcutsOn();
}

TEST_F(ShortcutStepTest, ThePanelOpeningLightsTheStepOnlyWhileItIsOnScreen) {
    // 2 is the browsers step, so the first notice is posted while the shortcut step isn't on
    // screen.
    UserDefaults::app().set("onboarding.step", 2);
    OnboardingOpener::open(false, services());
    NotificationCenter::shared().post(PanelController::kDidOpen);
    view().go(OnboardingView::Step::shortcut);
    EXPECT_FALSE(step().hasOpened()) << "a panel opened before the step came up lights nothing";
    EXPECT_EQ(step().note()->text(), "Press it now: the real panel opens over this window.");

    // The same notice as before, now with the step showing, lights the panel picture and the caps
    // and changes the note.
    NotificationCenter::shared().post(PanelController::kDidOpen);
    EXPECT_TRUE(step().hasOpened());
    EXPECT_TRUE(step().panel()->isLit());
    for (BigKey* cap : step().caps()) EXPECT_TRUE(cap->isLit());
    EXPECT_EQ(step().note()->text(), "That’s the panel. Tap the shortcut twice to go back to where you were.");
    EXPECT_TRUE(step().note()->isGood());
}

TEST_F(ShortcutStepTest, WithoutABindingTheStepOffersToRecordOne) {
    // Cleared before opening, so the step comes up without a binding; by default the panel has
    // Option and Space.
    hotkeys.set(std::nullopt, Target::panel());
    open();
    EXPECT_TRUE(step().caps().empty());
    EXPECT_EQ(step().shownPlaceText(), "No shortcut yet");
    EXPECT_EQ(step().recorderButton()->text(), "Record a shortcut");
    EXPECT_EQ(step().recorderButton()->accessibleName(), "Record a shortcut");
}

}  // namespace
}  // namespace norvale
