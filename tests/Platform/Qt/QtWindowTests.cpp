/*
 * Checks how a window's frame is stored as text, restored and kept up to date, and that closing a
 * window hides it without ending the program. Setting the autosave name is the step that reads the
 * stored text, passes a usable frame to the caller's function and applies what that returns; later
 * frame changes are written back under the same name. Stored text therefore has to be in the
 * defaults before the name is set. Each window test builds the loop and the simulated Mac before
 * its window, so they also outlive it.
 */
#include "Platform/Defaults.h"
#include "Platform/Platform.h"
#include "Platform/Qt/QtWindow.h"
#include "Platform/Screens.h"
#include "Settings/SettingsOpener.h"
#include "Runtime/TestLoop.h"
#include "ViewKit/Support/SimulatedMac.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace norvale {
namespace {

TEST(QtWindow, StoredFramesParseOnlyWhenTheyAreFourNumbersWithASize) {
    struct Case {
        std::string text;
        std::optional<Rect> expected;
    };
    // Four finite numbers are needed, with nothing after them and a size above zero; spaces around
    // them and a negative origin are fine. The limit of 16777215 is Qt's largest widget size, and
    // the last case shows that the limit itself is still accepted.
    const Case cases[] = {
        {"100 200 760 520", Rect{{100, 200}, {760, 520}}},
        {" -40 10 300 200 ", Rect{{-40, 10}, {300, 200}}},
        {"100 200 760", std::nullopt},
        {"100 200 0 520", std::nullopt},
        {"100 200 760 520 9", std::nullopt},
        {"a b c d", std::nullopt},
        {"", std::nullopt},
        {"1e999 0 10 10", std::nullopt},
        // Beyond what a window's geometry holds: converted, it would overflow.
        {"1e300 0 500 400", std::nullopt},
        {"0 0 500 1e9", std::nullopt},
        {"-16777215 16777215 16777215 1", Rect{{-16777215, 16777215}, {16777215, 1}}},
    };
    for (const Case& c : cases) EXPECT_EQ(QtWindow::parseFrameText(c.text), c.expected) << c.text;
    // The inverse of parsing: whole numbers are written without decimals, which is also the form
    // the defaults are compared with below.
    EXPECT_EQ(QtWindow::frameText({{100, 200}, {760, 520}}), "100 200 760 520");
}

TEST(QtWindow, TheFrameIsKeptUnderItsAutosaveName) {
    TestLoop loop;
    testing::SimulatedMac mac;
    DefaultsDomain& defaults = platform::defaults().standard();
    defaults.set(QtWindow::defaultsKey("Settings"), "120 140 800 560");

    QtWindow window("Settings", {760, 520}, {700, 480});
    // The function decides what to do with a saved frame: it may return it, change it or refuse it
    // with an empty result. This one takes it as it is.
    window.setFrameAutosaveName("Settings", [](const Rect& saved) { return std::optional<Rect>(saved); });
    EXPECT_EQ(window.frame(), (Rect{{120, 140}, {800, 560}}));
    // With the name set, a frame change alone updates the stored text; there is no separate save.
    window.setFrame({{60, 80}, {720, 500}});
    EXPECT_EQ(defaults.text(QtWindow::defaultsKey("Settings")), "60 80 720 500");
}

TEST(QtWindow, AnUnusableSavedFrameLeavesTheWindowAsBuilt) {
    TestLoop loop;
    testing::SimulatedMac mac;
    platform::defaults().standard().set(QtWindow::defaultsKey("Welcome"), "not a frame");
    QtWindow window("Welcome", {640, 480}, {640, 480});
    // Taken before the name is set, so the comparison shows that the unreadable text moved
    // nothing.
    const Rect built = window.frame();
    window.setFrameAutosaveName("Welcome", [](const Rect& saved) { return std::optional<Rect>(saved); });
    EXPECT_EQ(window.frame(), built);
    EXPECT_EQ(window.windowTitle(), "Welcome");
    EXPECT_EQ(window.minimumSize(), QSize(640, 480));
}

TEST(QtWindow, CommandWAndTheWindowSystemCloseItWithoutEndingTheProgram) {
    TestLoop loop;
    testing::SimulatedMac mac;
    QtWindow window("Settings", {640, 480}, {640, 480});
    EXPECT_FALSE(window.testAttribute(Qt::WA_QuitOnClose)) << "a menu-bar program ends only on Quit";
    window.makeKeyAndOrderFront();
    // Lets the activation event arrive; the shortcut below needs an active window.
    QApplication::processEvents();
    ASSERT_TRUE(window.isActiveWindow());
    // Qt's Control is the Command key.
    QTest::keyClick(&window, Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(window.isVisible());
    // The same object is shown again, so closing must hide the window and not destroy it.
    window.makeKeyAndOrderFront();
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.isVisible());
}

TEST(QtWindow, ASavedFrameOffEveryScreenOpensTheWindowCentredAndIsNotSavedBack) {
    TestLoop loop;
    testing::SimulatedMac mac;
    DefaultsDomain& defaults = platform::defaults().standard();
    const std::vector<Screen> screens = platform::screens().screens();
    ASSERT_FALSE(screens.empty());
    // The first is too large to parse. The other two parse but lie off the screens: one starts at
    // x = 5000, and the other runs from y = -2000 to -1360.
    for (const char* saved : {"1e300 0 500 400", "5000 0 940 640", "100 -2000 940 640"}) {
        defaults.set(QtWindow::defaultsKey("Settings"), saved);
        QtWindow window("Settings", {940, 640}, {940, 640});
        // Centred before the name is set, so this is the frame the window must keep when the saved
        // one is refused.
        window.center();
        const Rect centred = window.frame();
        window.setFrameAutosaveName("Settings",
                                    [&](const Rect& frame) { return SettingsOpener::restoredFrame(frame, screens); });
        EXPECT_EQ(window.frame(), centred) << saved;
        // The bad text has been replaced by the centred frame, so the next opening starts from a
        // usable one.
        EXPECT_EQ(defaults.text(QtWindow::defaultsKey("Settings")), QtWindow::frameText(centred)) << saved;
    }
}

}  // namespace
}  // namespace norvale
