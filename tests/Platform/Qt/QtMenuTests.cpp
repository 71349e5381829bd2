/*
 * Builds menus from MenuItem values and checks their shortcut text, which lines can be chosen, and
 * when a chosen line's action runs. The same sample lines go through three routes: a blocking
 * pop-up driven by key presses, a QMenu built but never shown, and the status item's model, where
 * a line is chosen by its path. Actions append to the test's `ran` list, which is how a test sees
 * what was run and in which order. Because a pop-up blocks its caller, the key presses have to be
 * scheduled before it opens.
 */
#include "Platform/Qt/QtMenu.h"
#include "Platform/Qt/QtStatusItem.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace norvale {
namespace {

MenuItem line(std::string title, std::function<void()> action = {}) {
    MenuItem item;
    item.title = std::move(title);
    item.action = std::move(action);
    return item;
}

MenuItem keyed(std::string key, std::uint64_t modifiers) {
    MenuItem item;
    item.keyEquivalent = std::move(key);
    item.modifiers = modifiers;
    return item;
}

// The actions hold `ran` by reference, so it must outlive the returned lines. Positions matter to
// the tests: 0 is Copy Link, 1 the disabled Close Tab, 2 the separator and 3 Reveal.
std::vector<MenuItem> lines(std::vector<std::string>& ran) {
    MenuItem copy = line("Copy Link", [&] { ran.push_back("copy"); });
    copy.keyEquivalent = "c";
    copy.modifiers = 0x100000;
    // The disabled line has a real action, so running it by mistake would show up in `ran`.
    MenuItem close = line("Close Tab", [&] { ran.push_back("close"); });
    close.enabled = false;
    return {copy, close, MenuItem::separator(), line("Reveal", [&] { ran.push_back("reveal"); })};
}

// Acts on the menu once it is open: the test's hand on the keyboard.
void whenMenuOpens(std::function<void(QWidget*)> act) {
    // A zero timer waits until an event loop runs, which here is the one inside popUp(). Calling
    // `act` directly would come before there was a menu.
    QTimer::singleShot(0, [act = std::move(act)] {
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr);
        act(popup);
    });
}

TEST(QtMenu, KeyEquivalentsShowTheModifierGlyphsInTheSystemsOrder) {
    struct Case {
        std::string key;
        std::uint64_t modifiers;
        QString expected;
    };
    // The glyphs come out as ⌃⌥⇧⌘ whatever the numeric order of the bits: 0x100000 | 0x20000 gives
    // ⇧⌘, with 0x40000 for ⌃ and 0x80000 for ⌥. Letters are shown in upper case, and an empty key
    // gives empty text even with a modifier set.
    const Case cases[] = {
        {"", 0x100000, ""},
        {"p", 0x100000, "⌘P"},
        {"t", 0x100000 | 0x20000, "⇧⌘T"},
        {"z", 0x100000 | 0x80000 | 0x40000, "⌃⌥⌘Z"},
        {"\r", 0x100000, "⌘↩"},
        {"\xEF\x9C\x80", 0x100000 | 0x80000, "⌥⌘↑"},
        {"\xEF\x9C\x81", 0x100000 | 0x80000, "⌥⌘↓"},
        // Keys that type no visible character are named as the system's menus name them.
        {" ", 0x80000, "⌥Space"},
        {"\t", 0x80000, "⌥⇥"},
        {"\b", 0x100000, "⌘⌫"},
        {"\x1b", 0x40000 | 0x80000, "⌃⌥⎋"},
        {"\xEF\x9C\x82", 0x40000 | 0x80000, "⌃⌥←"},
        {"\xEF\x9C\x83", 0x40000 | 0x80000, "⌃⌥→"},
        {"\xEF\x9C\x84", 0x80000, "⌥F1"},
        {"\xEF\x9C\x8F", 0, "F12"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QtMenu::keyEquivalentText(keyed(c.key, c.modifiers)), c.expected);
}

TEST(QtMenu, APopUpBlocksUntilClosedAndThenRunsTheChosenLine) {
    std::vector<std::string> ran;
    QWidget view;
    view.show();
    bool openWhileBlocked = false;
    whenMenuOpens([&](QWidget* popup) {
        // True only if nothing has run while the menu is still open.
        openWhileBlocked = ran.empty();
        QTest::keyClick(popup, Qt::Key_Down);    // Copy Link
        QTest::keyClick(popup, Qt::Key_Down);    // skips the disabled line and the separator: Reveal
        QTest::keyClick(popup, Qt::Key_Return);
    });
    // The result tells whether a line was chosen; by the time it is returned, that line's action
    // has already run.
    EXPECT_TRUE(QtMenu::popUp(lines(ran), QPoint(10, 10), &view));
    EXPECT_TRUE(openWhileBlocked);
    EXPECT_EQ(ran, std::vector<std::string>{"reveal"});
}

TEST(QtMenu, DismissingRunsNothing) {
    std::vector<std::string> ran;
    QWidget view;
    view.show();
    whenMenuOpens([](QWidget* popup) { QTest::keyClick(popup, Qt::Key_Escape); });
    EXPECT_FALSE(QtMenu::popUp(lines(ran), QPoint(10, 10), &view));
    EXPECT_TRUE(ran.empty());
}

TEST(QtMenu, BuiltMenusKeepEachLinesOwnEnabledFlag) {
    std::vector<std::string> ran;
    const auto menu = QtMenu::build(lines(ran));
    // The separator is an action too, so the four positions match those of lines().
    const auto actions = menu->actions();
    ASSERT_EQ(actions.size(), 4);
    EXPECT_TRUE(actions[0]->isEnabled());
    // Qt sets the text after the tab in the menu's shortcut column.
    EXPECT_EQ(actions[0]->text(), "Copy Link\t⌘C");
    EXPECT_FALSE(actions[1]->isEnabled());
    EXPECT_TRUE(actions[2]->isSeparator());
    // Triggers the action as a click would, though the menu was never shown.
    actions[3]->trigger();
    EXPECT_EQ(ran, std::vector<std::string>{"reveal"});
}

TEST(QtStatusItem, WithoutASystemTrayTheMenuIsAModelToChooseFrom) {
    std::vector<std::string> ran;
    QtStatusItem item;
    EXPECT_FALSE(item.usesSystemTray());  // the offscreen desktop has none
    auto items = lines(ran);
    MenuItem more = line("More");
    more.submenu = {line("Inner", [&] { ran.push_back("inner"); })};
    // Joins the four sample lines as the fifth, so its index is 4.
    items.push_back(more);
    item.setMenu(std::move(items));
    ASSERT_EQ(item.menu().size(), 5u);
    // A path holds one index per menu level: {4, 0} goes into the fifth line's submenu and picks
    // its first line. An empty path picks nothing.
    struct Case {
        std::vector<std::size_t> path;
        bool runs;
    };
    const Case cases[] = {
        {{0}, true},      // Copy Link
        {{1}, false},     // disabled
        {{2}, false},     // separator
        {{4}, false},     // a submenu is opened, not run
        {{4, 0}, true},   // Inner
        {{9}, false},     // no such line
        {{}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(item.choose(c.path), c.runs);
    // Two of the seven paths run something, in the order of the cases; the refused ones must leave
    // no trace.
    EXPECT_EQ(ran, (std::vector<std::string>{"copy", "inner"}));
}

}  // namespace
}  // namespace norvale
