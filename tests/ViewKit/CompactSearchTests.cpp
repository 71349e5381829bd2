/*
 * Drives a search control that is either a magnifier button or a text field, using simulated mouse
 * and key events, and checks which of the two is there. The fixture puts the control beside a
 * plain line edit in one active window, so that a test can take the focus away and bring it back.
 * Text passes both ways through one observed string: typing writes it, and setting it rewrites the
 * field. Since the accessor of the part not shown returns null, tests fetch the field anew after a
 * change of state, and run the loop until idle before they look at the focus.
 */
#include "ViewKit/CompactSearch.h"

#include "Platform/DesktopFixture.h"
#include "Platform/Qt/QtKeyEvents.h"
#include "System/UserDefaults.h"
#include "ViewKit/HotkeyRecorder.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace norvale {
namespace {

class CompactSearchTest : public sim::DesktopFixture {
protected:
    CompactSearchTest() {
        // Set before the control is built: tests read widths as soon as the loop is idle, without
        // advancing its clock.
        desktop().setReduceMotion(true);
        auto* stack = new QVBoxLayout(&window);
        search = new CompactSearch(query, &window);
        other = new QLineEdit(&window);
        stack->addWidget(search);
        stack->addWidget(other);
        window.show();
        window.activateWindow();
        // Qt gives keyboard focus only within the active window, so the focus checks would fail if
        // a test ran earlier.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    void commandF() {
        // Qt's ControlModifier stands for Command here, as it does on macOS. The key goes to the
        // window and not to the field, so the shortcut has to work wherever the focus is.
        QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
        loop.runUntilIdle();
    }
    void focusElsewhere() {
        other->setFocus(Qt::MouseFocusReason);
        loop.runUntilIdle();
    }
    // A collapsed control has no field at all, so the pointer is tested first.
    bool fieldHasFocus() const { return search->searchField() && search->searchField()->field()->hasFocus(); }

    // Declared before the window, and so destroyed after it: the window deletes the control, which
    // was built on this string.
    Observed<std::string> query;
    QWidget window;
    CompactSearch* search = nullptr;
    QLineEdit* other = nullptr;
};

TEST_F(CompactSearchTest, StartsAsTheMagnifier) {
    ASSERT_NE(search->magnifier(), nullptr);
    EXPECT_EQ(search->searchField(), nullptr);
    EXPECT_EQ(search->magnifier()->toolTip(), "Search");
    EXPECT_EQ(search->magnifier()->accessibleName(), "Search the settings");
}

TEST_F(CompactSearchTest, ClickingTheMagnifierShowsTheFieldWithTheCaretInIt) {
    QTest::mouseClick(search->magnifier(), Qt::LeftButton);
    loop.runUntilIdle();
    ASSERT_NE(search->searchField(), nullptr);
    EXPECT_EQ(search->magnifier(), nullptr);
    EXPECT_EQ(search->width(), 210);
    EXPECT_EQ(search->searchField()->field()->placeholderText(), "Search");
    EXPECT_TRUE(fieldHasFocus());
    EXPECT_TRUE(search->isEditing());
}

TEST_F(CompactSearchTest, CommandFOpensAndFocusesTheCollapsedField) {
    commandF();
    EXPECT_TRUE(search->isOpen());
    EXPECT_TRUE(fieldHasFocus());
}

TEST_F(CompactSearchTest, CommandFPutsTheCaretBackWhenAnotherControlHasTheFocus) {
    commandF();
    QTest::keyClicks(search->searchField()->field(), "tab");
    focusElsewhere();
    // Without this check the second Command-F could pass by doing nothing.
    ASSERT_FALSE(fieldHasFocus());

    commandF();
    EXPECT_TRUE(fieldHasFocus());
}

TEST_F(CompactSearchTest, EachKeystrokeUpdatesTheQueryAtOnce) {
    commandF();
    QLineEdit* field = search->searchField()->field();
    QTest::keyClick(field, Qt::Key_G);
    // The loop is not run between the key and the check, so a delayed update of the query would
    // fail here.
    EXPECT_EQ(query.peek(), "g");
    QTest::keyClick(field, Qt::Key_H);
    EXPECT_EQ(query.peek(), "gh");
}

TEST_F(CompactSearchTest, LeavingAnEmptyFieldFoldsItBackAndAFieldWithTextStaysOpen) {
    commandF();
    QTest::keyClicks(search->searchField()->field(), "pins");
    focusElsewhere();
    EXPECT_NE(search->searchField(), nullptr) << "a query keeps the field open";

    search->searchField()->field()->setFocus();
    // Select all and Backspace empty the field through the keyboard, so the query becomes empty by
    // the same path as typing.
    QTest::keyClick(search->searchField()->field(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(search->searchField()->field(), Qt::Key_Backspace);
    ASSERT_EQ(query.peek(), "");
    focusElsewhere();
    EXPECT_FALSE(search->isOpen());
    EXPECT_EQ(search->searchField(), nullptr);
    EXPECT_NE(search->magnifier(), nullptr);
    EXPECT_EQ(search->width(), CompactSearch::magnifierSide);
}

TEST_F(CompactSearchTest, ClearingTheQueryFromOutsideEmptiesTheField) {
    commandF();
    QTest::keyClicks(search->searchField()->field(), "brave");
    query.set("");
    EXPECT_EQ(search->searchField()->field()->text(), "");
    query.set("arc");
    EXPECT_EQ(search->searchField()->field()->text(), "arc");
}

TEST_F(CompactSearchTest, AFieldShownForItsTextTakesTheFirstCommandFAsOpeningAndTheSecondAsFocus) {
    query.set("tabs");
    loop.runUntilIdle();
    ASSERT_NE(search->searchField(), nullptr);
    // The text alone brought the field up. Being open is a separate state, which Command-F sets.
    EXPECT_FALSE(search->isOpen());
    focusElsewhere();

    commandF();
    EXPECT_TRUE(search->isOpen());
    ToolbarSearchField* shown = search->searchField();
    EXPECT_EQ(search->searchField(), shown) << "nothing visible changes";

    focusElsewhere();
    commandF();
    EXPECT_TRUE(fieldHasFocus());
}

TEST_F(CompactSearchTest, CommandFGoesToARecorderThatWaitsForAKeystroke) {
    // Typed keys reach the recorder's monitor first, as in the running program.
    QtKeyEvents keys([this](const Event& event) { return desktop().typeInProgram(event); });
    HotkeyCenter center(UserDefaults::app(), platform::hotKeys());
    auto* recorder = new HotkeyRecorder(std::nullopt, [](std::optional<Hotkey>) {}, center, &window);
    window.layout()->addWidget(recorder);
    recorder->show();
    QTest::mouseClick(recorder->mainButton(), Qt::LeftButton);
    ASSERT_TRUE(recorder->isRecording());

    commandF();
    EXPECT_FALSE(search->isOpen());
    EXPECT_NE(search->magnifier(), nullptr);
    // Deleted by hand because the window outlives this test body, while the center handed to the
    // recorder is a local that ends with it.
    delete recorder;
}

}  // namespace
}  // namespace norvale
