/*
 * Sends Qt key events to a real line edit and compares what a local monitor hears, as events with
 * Mac key codes and flags, with what still reaches the widgets. QtKeyEvents turns the Qt events
 * into the program's own and passes them to the simulated desktop, where the fixture's monitor
 * stands in front of the field. The monitor records into `heard` and can hold back one key code,
 * so a test reads `heard` for the translation and the field, shortcut or menu for the delivery.
 * The window has to be active and the field focused before a key is sent. The key code table is
 * also checked directly, with no window.
 */
#include "Platform/Qt/QtKeyEvents.h"

#include "Platform/DesktopFixture.h"
#include "Platform/Events.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace norvale {
namespace {

// Typing into a window of the program, with a local monitor of the program in front of it.
class QtKeyEventsTest : public sim::DesktopFixture {
protected:
    // Members are initialised before this body runs, so `keys` is already in place when the window
    // first shows. The checks here are EXPECT because gtest's fatal assertions can't be used in a
    // constructor.
    QtKeyEventsTest() {
        window = std::make_unique<QWidget>();
        // Owned by the window through Qt's parent link; the raw pointer is good only as long as
        // `window` is.
        field = new QLineEdit(window.get());
        (new QVBoxLayout(window.get()))->addWidget(field);
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        field->setFocus();
        monitor = platform::events().addLocalMonitor(
            eventMask(EventType::keyDown) | eventMask(EventType::keyUp) | eventMask(EventType::flagsChanged),
            [this](const Event& event) -> std::optional<Event> {
                // Recorded before the decision to swallow, so a swallowed key still counts as
                // heard.
                heard.push_back(event);
                if (swallowKeyCode && event.keyCode == *swallowKeyCode) return std::nullopt;
                return event;
            });
    }

    // Returns copies in the order heard, so a result already taken stays valid when `heard` grows
    // or is cleared.
    std::vector<Event> heardOf(EventType type) const {
        std::vector<Event> found;
        for (const Event& event : heard)
            if (event.type == type) found.push_back(event);
        return found;
    }

    // Declared first, so it is built before the window and destroyed after it.
    QtKeyEvents keys{[this](const Event& event) { return desktop().typeInProgram(event); }};
    std::unique_ptr<QWidget> window;
    QLineEdit* field = nullptr;
    Subscription monitor;
    std::vector<Event> heard;
    // While set, both the press and the release of this key are held back; empty lets everything
    // through.
    std::optional<std::uint16_t> swallowKeyCode;
};

TEST_F(QtKeyEventsTest, TypedKeysReachTheMonitorsOnceAsMacKeyCodes) {
    QTest::keyClick(field, Qt::Key_K);
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClick(field, Qt::Key_Down);
    const auto downs = heardOf(EventType::keyDown);
    // Fatal, because the lines below index into the three presses.
    ASSERT_EQ(downs.size(), 3u) << "each press is heard once, however many widgets Qt hands it to";
    EXPECT_EQ(downs[0].keyCode, 40);
    EXPECT_EQ(downs[1].keyCode, 36);
    EXPECT_EQ(downs[2].keyCode, 125);
    EXPECT_EQ(heardOf(EventType::keyUp).size(), 3u);
    // Return and the down arrow add no text to a single-line field, so only the letter is left.
    EXPECT_EQ(field->text(), "k") << "keys the monitors let go reach the field";
}

TEST_F(QtKeyEventsTest, QtModifiersBecomeTheMacFlagsWithCtrlAsCommand) {
    struct Case {
        Qt::KeyboardModifiers modifiers;
        std::uint64_t flags;
    };
    const Case cases[] = {
        {Qt::ControlModifier, 0x100000},
        {Qt::AltModifier, 0x80000},
        {Qt::MetaModifier, 0x40000},
        {Qt::ShiftModifier, 0x20000},
        {Qt::ShiftModifier | Qt::ControlModifier, 0x120000},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty record; otherwise the second would find two presses and
        // fail the count.
        heard.clear();
        QTest::keyClick(field, Qt::Key_W, c.modifiers);
        const auto downs = heardOf(EventType::keyDown);
        ASSERT_EQ(downs.size(), 1u);
        EXPECT_EQ(downs[0].keyCode, 13);
        // The mask keeps just the four bits tested here: 0x20000, 0x40000, 0x80000 and 0x100000
        // add up to 0x1E0000. Shift with Ctrl gives 0x20000 | 0x100000 = 0x120000, and any other
        // bit in the flags is ignored.
        EXPECT_EQ(downs[0].modifierFlags & 0x1E0000, c.flags);
    }
}

TEST_F(QtKeyEventsTest, HoldingAModifierIsAFlagsChangeTheKeyboardStateFollows) {
    // Pressed without a release, so the modifier is still down when the keyboard state is read.
    QTest::keyPress(field, Qt::Key_Alt);
    auto changes = heardOf(EventType::flagsChanged);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].keyCode, 58);
    EXPECT_EQ(changes[0].modifierFlags & 0x1E0000, 0x80000u);
    EXPECT_EQ(platform::events().currentModifierFlags() & 0x1E0000, 0x80000u) << "Option is held";

    QTest::keyRelease(field, Qt::Key_Alt);
    changes = heardOf(EventType::flagsChanged);
    // The record wasn't cleared, so the release is the second entry and changes[1] is the one to
    // look at.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1].modifierFlags & 0x1E0000, 0u);
    EXPECT_EQ(platform::events().currentModifierFlags() & 0x1E0000, 0u) << "Option is let go";
}

TEST_F(QtKeyEventsTest, AKeyAMonitorSwallowsReachesNoWidgetNorShortcut) {
    int shortcutFired = 0;
    // A QShortcut works for its whole window by default, so it can fire while the field has the
    // focus.
    QShortcut find(QKeySequence(Qt::CTRL | Qt::Key_F), window.get());
    QObject::connect(&find, &QShortcut::activated, [&] { ++shortcutFired; });

    swallowKeyCode = 3;  // F
    // With Ctrl the key would fire the shortcut, and without it the key would type an f;
    // swallowing has to stop both, yet both presses are counted as heard.
    QTest::keyClick(field, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_F);
    EXPECT_EQ(shortcutFired, 0);
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(heardOf(EventType::keyDown).size(), 2u);

    // From here the monitor lets the same key through, which shows that the silence above came
    // from the swallowing and not from a shortcut that couldn't fire.
    swallowKeyCode.reset();
    QTest::keyClick(field, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(shortcutFired, 1) << "a key the monitors let go still fires the window's shortcut";
    EXPECT_EQ(heardOf(EventType::keyDown).size(), 3u) << "and the monitors heard it before the shortcut";
}

// A context menu popped up over the window has the keyboard: Escape and the arrows are the menu's, even
// with a monitor that would swallow them; a modifier held meanwhile is still heard.
TEST_F(QtKeyEventsTest, APoppedUpMenuKeepsItsKeysFromTheMonitors) {
    QMenu menu(window.get());
    menu.addAction("Close Tab");
    menu.addAction("Copy Link");
    // popup() returns at once, unlike exec(), so the test can go on to send keys to the open menu.
    menu.popup(window->mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    ASSERT_EQ(QApplication::activePopupWidget(), &menu);
    swallowKeyCode = 53;  // Escape

    QTest::keyClick(&menu, Qt::Key_Down);
    QTest::keyPress(&menu, Qt::Key_Shift);
    QTest::keyRelease(&menu, Qt::Key_Shift);
    QTest::keyClick(&menu, Qt::Key_Escape);
    EXPECT_TRUE(heardOf(EventType::keyDown).empty());
    // Escape's release comes once its press has closed the menu.
    for (const Event& up : heardOf(EventType::keyUp)) EXPECT_EQ(up.keyCode, 53);
    // One change for Shift going down and one for it coming up.
    EXPECT_EQ(heardOf(EventType::flagsChanged).size(), 2u);
    EXPECT_FALSE(menu.isVisible()) << "Escape reached the menu and closed it";

    // The monitor still swallows Escape, but it records the key first, so the count goes from none
    // to one.
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(heardOf(EventType::keyDown).size(), 1u) << "with the menu gone the monitors hear the keys again";
}

// Qt reports the same Key_1 for both digit keys, so the second argument has to tell the keypad's
// (83) from the main row's (18). A key with no Mac counterpart gives an empty result instead of a
// made-up code.
TEST(QtKeyEventsKeys, KeypadDigitsHaveTheirOwnCodes) {
    EXPECT_EQ(QtKeyEvents::keyCode(Qt::Key_1, false), 18);
    EXPECT_EQ(QtKeyEvents::keyCode(Qt::Key_1, true), 83);
    EXPECT_EQ(QtKeyEvents::keyCode(Qt::Key_Enter, true), 76);
    EXPECT_EQ(QtKeyEvents::keyCode(Qt::Key_Up, true), 126) << "arrows are the same keys on either side";
    EXPECT_EQ(QtKeyEvents::keyCode(Qt::Key_Exclam, false), 18) << "a shifted sign is typed on its digit";
    EXPECT_EQ(QtKeyEvents::keyCode(Qt::Key_unknown, false), std::nullopt);
}

}  // namespace
}  // namespace norvale
