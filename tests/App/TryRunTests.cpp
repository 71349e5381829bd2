#include "Staged/TryRun.h"

#include <gtest/gtest.h>

#include "EndOfRun.h"

#include "MenuBar/Host/StatusItemController.h"
#include "Panel/PanelController.h"
#include "Platform/Qt/QtKeyEvents.h"
#include "Platform/Sim/SimBrowser.h"
#include "Platform/Sim/SimDesktop.h"
#include "Platform/Sim/SimMac.h"
#include "Runtime/TestLoop.h"

#include <QApplication>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace norvale {
namespace {

bool holds(const std::vector<std::string>& lines, std::string_view part) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.find(part) != std::string::npos; });
}

TEST(TryRun, PictureNamesKeepTheStepsLettersAndDigits) {
    EXPECT_EQ(TryRun::pictureName(1, "panel"), "01-panel.png");
    EXPECT_EQ(TryRun::pictureName(12, "type ../../etc/passwd"), "12-type-etc-passwd.png");
    EXPECT_EQ(TryRun::pictureName(3, "key cmd+Return"), "03-key-cmd-return.png");
    EXPECT_EQ(TryRun::pictureName(4, "«»"), "04.png");
}

// The staged run as `norvale -try` runs it without a display: the program's real start-up over the
// default scene, the panel shortcut, a few letters typed, Return, and a picture of the screen after each.
TEST(TryRun, StartsTheProgramOpensThePanelAndSwitchesToTheTabTyped) {
    // The shared panel controller keeps its window until the process ends, so the application it needs
    // stays as long, as in the program.
    static int argc = 1;
    static char name[] = "test_App";
    static char* argv[] = {name, nullptr};
    static QApplication* const application = new QApplication(argc, argv);
    ASSERT_NE(application, nullptr);
    // So do the loop and the Mac the program's services run on; the test program ends without tearing
    // them down, after its last test.
    testing::endRunWithoutTeardown();
    TestLoop& loop = *new TestLoop;

    const auto folder = std::filesystem::temp_directory_path() / ("norvale-try-test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    sim::SimMac& mac = *new sim::SimMac(folder / "home");
    ASSERT_TRUE(mac.loadDefaultScene());
    mac.install();
    bool& quit = *new bool(false);
    mac.desktop().setTerminateHandler([ended = &quit] { *ended = true; });
    QtKeyEvents keys([&mac](const Event& event) { return mac.desktop().typeInProgram(event); });

    const auto pictures = folder / "pictures";
    TryRun& run = *new TryRun(mac, pictures);
    spawn(run.start());
    ASSERT_TRUE(loop.runUntil([] { return PanelController::shared().isShown(); }, 10));

    // The menu-bar item is up with its template image, and its menu is built as it opens.
    QtStatusItem* item = StatusItemController::shared().item();
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->icon().isNull());
    EXPECT_TRUE(item->icon().isMask());
    EXPECT_TRUE(item->menu().empty());
    item->open();
    std::vector<std::string> titles;
    for (const MenuItem& line : item->menu()) titles.push_back(line.title);
    EXPECT_TRUE(holds(titles, "Inbox (3)  ·  mail.example.com")) << ::testing::PrintToString(titles);
    EXPECT_TRUE(holds(titles, "Notes.txt  ·  TextEdit"));
    EXPECT_EQ(StatusItemController::shared().pinsByTag().size(), 3u);

    run.typed("type 4412");
    run.typed("key return");
    run.inputEnded();
    ASSERT_TRUE(loop.runUntil([&] { return quit; }, 30));

    const auto& brave = *std::find_if(mac.browsers().begin(), mac.browsers().end(), [](const auto& browser) {
        return browser->identity().bundleIdentifier == "com.brave.Browser";
    });
    EXPECT_TRUE(holds(brave->journal(), "Selected tab 2 of ")) << ::testing::PrintToString(brave->journal());
    EXPECT_TRUE(holds(mac.desktop().journal(), "Raised window")) << ::testing::PrintToString(mac.desktop().journal());
    EXPECT_FALSE(PanelController::shared().isShown());
    for (const char* picture : {"01-panel.png", "02-type-4412.png", "03-key-return.png"})
        EXPECT_TRUE(std::filesystem::file_size(pictures / picture) > 0) << picture;

    loop.runUntilIdle();
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace norvale
