/*
 * Tests the control that records a keyboard shortcut, first as a plain function from a key event
 * to an outcome, then as a widget in a simulated desktop. A click starts recording, which suspends
 * the shared hotkey center, and the next key presses are taken by the recorder before the
 * program's windows see them. Recording ends by a recorded, cleared or cancelled shortcut, or when
 * the window or the program loses its place in front, and the center must then have its shortcuts
 * registered again. The recorder reports a change through its callback and keeps showing the
 * shortcut it was given.
 */
#include "ViewKit/HotkeyRecorder.h"

#include "Platform/DesktopFixture.h"
#include "Platform/Qt/QtKeyEvents.h"
#include "System/SystemShortcuts.h"
#include "System/UserDefaults.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace norvale {
namespace {

using Target = HotkeyCenter::Target;
using Action = HotkeyRecorder::KeyAction;

// The numbers are macOS virtual key codes: 49 is Space and 40 is K.
const Hotkey optionSpace{49, Hotkey::option};
const Hotkey commandSpace{49, Hotkey::command};
const Hotkey controlOptionK{40, Hotkey::control | Hotkey::option};

Event keyDown(std::uint16_t keyCode, std::uint64_t modifiers = 0) {
    return Event{.type = EventType::keyDown, .keyCode = keyCode, .modifierFlags = modifiers};
}

// The outcome depends only on the event and the set of taken shortcuts, so the whole table runs
// without a window, a center or a desktop.
TEST(HotkeyRecorderKeys, EachKeyPressWhileWaitingHasOneOutcome) {
    // Only Command-Space is taken, so Option-Space with the same key code can still be recorded.
    const std::set<Hotkey> taken{commandSpace};
    struct Case {
        const char* what;
        Event event;
        HotkeyRecorder::KeyOutcome expected;
    };
    const Case cases[] = {
        {"Delete clears", keyDown(51), {Action::clear}},
        {"Forward Delete clears", keyDown(117), {Action::clear}},
        {"Delete clears with modifiers too", keyDown(51, Hotkey::command), {Action::clear}},
        {"Escape cancels", keyDown(53), {Action::cancel}},
        {"a plain letter is ignored", keyDown(40), {Action::ignore}},
        {"Shift alone makes no shortcut", keyDown(40, Hotkey::shift), {Action::ignore}},
        {"a function key needs no modifier", keyDown(96), {Action::record, Hotkey{96, 0}}},
        {"a keystroke macOS keeps is refused", keyDown(49, Hotkey::command), {Action::refuse}},
        {"the panel's own shortcut is recorded", keyDown(49, Hotkey::option), {Action::record, optionSpace}},
        {"Caps Lock is not kept", keyDown(40, Hotkey::control | Hotkey::option | modifier::capsLock),
         {Action::record, controlOptionK}},
    };
    // The whole outcome is compared, so a case that lists only an action also demands that no
    // shortcut comes with it.
    for (const Case& c : cases) EXPECT_EQ(HotkeyRecorder::outcome(c.event, taken), c.expected) << c.what;
}

// Holds one running hotkey center and the windows a test opens, and logs what the recorders report
// and which shortcuts fire. Keys can come in by two routes: press() sends a key event through the
// program's monitors, while pressPanelShortcut() triggers the system-wide hotkey.
class HotkeyRecorderTest : public sim::DesktopFixture {
protected:
    HotkeyRecorderTest() {
        center.onFire = [this](Target target) { fired.push_back(target); };
        center.start();
        // Recording stops once the program is inactive, so it has to be in front before a test
        // clicks a recorder.
        desktop().activateSelf(true);
    }

    // A window holding a recorder for the panel's shortcut, shown and key.
    HotkeyRecorder& show(std::optional<Hotkey> hotkey = std::nullopt) {
        // Each call opens one more window, and the newest is windows.back(). The window owns its
        // recorder, so the returned reference holds until the fixture is torn down.
        auto window = std::make_unique<QWidget>();
        auto* recorder = new HotkeyRecorder(
            hotkey, [this](std::optional<Hotkey> changed) { changes.push_back(changed); }, center, window.get());
        (new QHBoxLayout(window.get()))->addWidget(recorder);
        window->show();
        window->activateWindow();
        // A recorder stops when its window is not key, so a click before this point might not
        // leave it recording.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        windows.push_back(std::move(window));
        return *recorder;
    }

    void click(HotkeyRecorder& recorder) { QTest::mouseClick(recorder.mainButton(), Qt::LeftButton); }

    // What reached the program's windows after its monitors.
    std::optional<Event> press(std::uint16_t keyCode, std::uint64_t modifiers = 0) {
        // An empty result means that a monitor swallowed the event, which is how the tests see
        // that a key went to the recorder alone.
        return desktop().postEvent(keyDown(keyCode, modifiers));
    }

    // The user presses the panel's shortcut while another app is in front.
    void pressPanelShortcut() {
        desktop().pressHotKey(49, carbon::optionKey);
        loop.runUntilIdle();
    }

    // Both are checked because lifting the suspension is of use only if the panel's shortcut is
    // registered again.
    void expectShortcutsOn() {
        EXPECT_FALSE(center.suspended());
        EXPECT_TRUE(center.isRegistered(Target::panel()));
    }

    // Comes before the windows so that it is destroyed after them, since their recorders were
    // built with it.
    HotkeyCenter center{UserDefaults::app(), platform::hotKeys()};
    std::vector<std::unique_ptr<QWidget>> windows;
    // One entry for each call of the callback. An empty optional is a report that the shortcut was
    // cleared, which differs from no report at all.
    std::vector<std::optional<Hotkey>> changes;
    std::vector<Target> fired;
};

TEST_F(HotkeyRecorderTest, RecordingTakesTheNextKeystrokeInsteadOfFiringIt) {
    HotkeyRecorder& recorder = show();
    click(recorder);
    ASSERT_TRUE(recorder.isRecording());
    EXPECT_EQ(recorder.label(), "Press a shortcut…");
    EXPECT_TRUE(center.suspended());
    EXPECT_FALSE(center.isRegistered(Target::panel()));
    // The very keystroke that is recorded next: while the center is suspended, it must not open
    // the panel.
    pressPanelShortcut();
    EXPECT_TRUE(fired.empty()) << "the panel's shortcut is off while the recorder waits";

    EXPECT_EQ(press(49, Hotkey::option), std::nullopt) << "the key press goes nowhere else";
    EXPECT_EQ(changes, (std::vector<std::optional<Hotkey>>{optionSpace}));
    EXPECT_FALSE(recorder.isRecording());
    expectShortcutsOn();
    // The recorder shows what its owner passes back, not what it recorded.
    EXPECT_EQ(recorder.label(), "Add shortcut");
}

TEST_F(HotkeyRecorderTest, RecordsAShortcutTypedIntoItsWindow) {
    // Passes Qt key presses on to the program's monitors. The keys sent by QTest below need it to
    // reach the recorder, unlike those sent by press().
    QtKeyEvents keys([this](const Event& event) { return desktop().typeInProgram(event); });
    HotkeyRecorder& recorder = show();
    click(recorder);
    // A local child of the window: it is destroyed at the end of the test and leaves its parent,
    // so the window does not delete it a second time.
    QLineEdit other(recorder.window());
    QTest::keyClick(recorder.mainButton(), Qt::Key_Space, Qt::AltModifier);
    EXPECT_EQ(changes, (std::vector<std::optional<Hotkey>>{optionSpace}));
    EXPECT_FALSE(recorder.isRecording());

    click(recorder);
    other.setFocus();
    // Qt's MetaModifier stands for Control and AltModifier for Option, so this arrives as
    // Control-Option-K. It is typed into another field to show that the recorder listens to the
    // whole window, not only to its own button.
    QTest::keyClick(&other, Qt::Key_K, Qt::MetaModifier | Qt::AltModifier);
    EXPECT_EQ(changes, (std::vector<std::optional<Hotkey>>{optionSpace, controlOptionK}));
    EXPECT_EQ(other.text(), "") << "the keystroke went to the recorder alone";
}

TEST_F(HotkeyRecorderTest, AKeystrokeMacOSKeepsIsRefusedAndTheNextOneIsRecorded) {
    // Makes sure that the simulated system really keeps Command-Space, or the refusal below would
    // have no cause.
    ASSERT_TRUE(SystemShortcuts::taken().contains(commandSpace));
    HotkeyRecorder& recorder = show();
    click(recorder);

    // A refused key is swallowed too, and recording goes on, so the user can try another one
    // without a new click.
    EXPECT_EQ(press(49, Hotkey::command), std::nullopt);
    EXPECT_TRUE(recorder.isRecording());
    EXPECT_TRUE(recorder.isTakenByMac());
    EXPECT_EQ(recorder.label(), "macOS uses that one");
    // A key that makes no shortcut leaves the warning as it is.
    EXPECT_EQ(press(40), std::nullopt);
    EXPECT_EQ(recorder.label(), "macOS uses that one");
    EXPECT_TRUE(changes.empty());

    press(40, Hotkey::control | Hotkey::option);
    EXPECT_EQ(changes, (std::vector<std::optional<Hotkey>>{controlOptionK}));
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_FALSE(recorder.isTakenByMac());
    expectShortcutsOn();
}

TEST_F(HotkeyRecorderTest, EscapeCancelsWithoutAChange) {
    HotkeyRecorder& recorder = show(optionSpace);
    click(recorder);
    EXPECT_EQ(press(40), std::nullopt) << "a plain letter is typed nowhere";
    EXPECT_TRUE(recorder.isRecording());

    EXPECT_EQ(press(53), std::nullopt);
    EXPECT_TRUE(changes.empty());
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_EQ(recorder.hotkey(), optionSpace);
    expectShortcutsOn();
    // No monitor is left behind: keys reach the windows again.
    EXPECT_EQ(press(40), keyDown(40));
}

TEST_F(HotkeyRecorderTest, DeleteClearsTheShortcutAndASecondClickCancels) {
    HotkeyRecorder& recorder = show(optionSpace);
    click(recorder);
    press(51);
    // Exactly one report, and it holds no shortcut.
    EXPECT_EQ(changes, (std::vector<std::optional<Hotkey>>{std::nullopt}));
    EXPECT_FALSE(recorder.isRecording());

    click(recorder);
    // The second click on the same button ends the recording without a report, so the count below
    // stays at one.
    click(recorder);
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_EQ(changes.size(), 1u);
    expectShortcutsOn();
}

TEST_F(HotkeyRecorderTest, ClosingTheWindowMidRecordingGivesTheShortcutsBack) {
    HotkeyRecorder& recorder = show();
    click(recorder);
    ASSERT_TRUE(center.suspended());

    // Closing only hides the window. The fixture still owns it, so the recorder can be examined
    // afterwards.
    windows.back()->close();
    EXPECT_FALSE(recorder.isRecording());
    expectShortcutsOn();
    pressPanelShortcut();
    EXPECT_EQ(fired, (std::vector<Target>{Target::panel()}));
    EXPECT_EQ(press(49, Hotkey::option), keyDown(49, Hotkey::option)) << "the recorder no longer listens";
    EXPECT_TRUE(changes.empty());
}

TEST_F(HotkeyRecorderTest, RecordingEndsWhenItsWindowStopsBeingKey) {
    HotkeyRecorder& recorder = show();
    click(recorder);
    // A second window of the same program: the program stays active, and only the key window
    // changes.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(recorder.isRecording());
    expectShortcutsOn();
}

TEST_F(HotkeyRecorderTest, RecordingEndsWhenTheProgramIsNoLongerActive) {
    HotkeyRecorder& recorder = show();
    click(recorder);
    int finder = desktop().addApp(sim::SimDesktop::App{.bundleIdentifier = "com.apple.finder", .name = "Finder"});
    // Here the program itself goes to the back, as opposed to a change between its own windows.
    desktop().activate(finder);
    loop.runUntilIdle();
    EXPECT_FALSE(recorder.isRecording());
    expectShortcutsOn();
}

// Two recorders share one center. It has to stay suspended as long as one of them records, so a
// recorder that stops may release only what it took itself.
TEST_F(HotkeyRecorderTest, ARecorderThatStopsGivesBackOnlyItsOwnHold) {
    HotkeyRecorder& first = show();
    auto* second = new HotkeyRecorder(std::nullopt, [](std::optional<Hotkey>) {}, center, windows.back().get());
    windows.back()->layout()->addWidget(second);
    second->show();
    click(*second);
    click(first);
    ASSERT_TRUE(first.isRecording());

    // The second one leaves the screen: its hold ends, and the first still waits with the shortcuts off.
    second->hide();
    EXPECT_FALSE(second->isRecording());
    EXPECT_TRUE(center.suspended());
    // One that no longer records goes without touching the other's hold.
    delete second;
    EXPECT_TRUE(center.suspended());
    EXPECT_TRUE(first.isRecording());

    // Escape ends the last recording, and only now do the shortcuts come back.
    press(53);
    expectShortcutsOn();
}

TEST_F(HotkeyRecorderTest, TheCrossShowsOnlyOverASetShortcutThatIsNotBeingRecorded) {
    HotkeyRecorder& recorder = show(optionSpace);
    EXPECT_FALSE(recorder.crossShown());
    // Sent straight to the recorder, so the hover does not depend on where the pointer is.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(&recorder, &enter);
    EXPECT_TRUE(recorder.crossShown());
    EXPECT_TRUE(recorder.crossButton()->isEnabled());

    QTest::mouseClick(recorder.crossButton(), Qt::LeftButton);
    EXPECT_EQ(changes, (std::vector<std::optional<Hotkey>>{std::nullopt}));

    // The fixture only logs the removal and passes nothing back, so the recorder still has its
    // shortcut. The cross therefore goes because of the recording, not because there is nothing to
    // remove.
    click(recorder);
    EXPECT_FALSE(recorder.crossShown());
    EXPECT_FALSE(recorder.crossButton()->isEnabled()) << "hidden, it takes no clicks";
    // The cross keeps its place, so nothing moves as it fades.
    EXPECT_EQ(recorder.crossButton()->size(), QSize(20, 20));
    // The main button starts after the cross's 20 points and the gap, even while the cross is
    // hidden.
    EXPECT_EQ(recorder.mainButton()->x(), 20 + HotkeyRecorder::spacing);
}

TEST_F(HotkeyRecorderTest, TheMainButtonSaysWhatItDoes) {
    HotkeyRecorder& empty = show();
    EXPECT_EQ(empty.label(), "Add shortcut");
    EXPECT_EQ(empty.mainButton()->accessibleName(), "Add a shortcut");
    EXPECT_EQ(empty.mainButton()->height(), 26);
    click(empty);
    EXPECT_EQ(empty.mainButton()->accessibleName(), "Add a shortcut");
    // The label changes while recording, but the button keeps a least width of 104.
    EXPECT_GE(empty.mainButton()->width(), 104);

    // This opens a second window, which takes the key state from the first and so ends the
    // recording there.
    HotkeyRecorder& set = show(optionSpace);
    EXPECT_EQ(set.label(), std::nullopt) << "it shows the key caps";
    EXPECT_EQ(set.mainButton()->accessibleName(), "Shortcut: ⌥Space");
    EXPECT_EQ(set.crossButton()->toolTip(), "Remove");
    EXPECT_EQ(set.crossButton()->accessibleName(), "Remove the shortcut");
}

}  // namespace
}  // namespace norvale
