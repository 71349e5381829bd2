#include "Staged/TryRun.h"

#include <gtest/gtest.h>

#include "Browsers/Favicons.h"
#include "MenuBar/Host/StatusItemController.h"
#include "Panel/PanelController.h"
#include "Platform/Qt/QtKeyEvents.h"
#include "Platform/Sim/SimBrowser.h"
#include "Platform/Sim/SimChromium.h"
#include "Platform/Sim/SimDesktop.h"
#include "Platform/Sim/SimMac.h"
#include "Runtime/TestLoop.h"
#include "Switcher/WindowChain.h"
#include "Switcher/WindowPictures.h"
#include "Switcher/WindowSwitcher.h"
#include "System/UserDefaults.h"
#include "Welcome/OnboardingOpener.h"

#include <QApplication>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace norvale {
namespace {

bool holds(const std::vector<std::string>& lines, std::string_view part) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.find(part) != std::string::npos; });
}

std::size_t tabCount(const sim::SimChromium& browser) {
    std::size_t count = 0;
    for (const auto& window : browser.windows()) count += window.tabs.size();
    return count;
}

TEST(TryRun, PictureNamesKeepTheStepsLettersAndDigits) {
    EXPECT_EQ(TryRun::pictureName(1, "panel"), "01-panel.png");
    EXPECT_EQ(TryRun::pictureName(12, "type ../../etc/passwd"), "12-type-etc-passwd.png");
    EXPECT_EQ(TryRun::pictureName(3, "key cmd+Return"), "03-key-cmd-return.png");
    EXPECT_EQ(TryRun::pictureName(4, "«»"), "04.png");
}

TEST(TryRun, SwipeStepsNameTheFingersAndTheWay) {
    struct Case {
        const char* line;
        std::optional<std::pair<int, int>> swipe;
    };
    const std::vector<Case> cases{
        {"swipe 3 right", std::pair{3, 1}},
        {"swipe 4 left", std::pair{4, -1}},
        {"swipe 3", std::nullopt},
        {"swipe 0 left", std::nullopt},
        {"swipe 6 left", std::nullopt},
        {"swipe three left", std::nullopt},
        {"swipe 3 up", std::nullopt},
        {"switcher", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(TryRun::swipeStep(c.line), c.swipe) << c.line;
}

// The staged run as `norvale -try` runs it without a display: the program's real start-up over the
// built-in scene in a home of its own, the panel shortcut pressed, and a picture of the screen after each
// step. The shared controllers keep their windows until the process ends, so each run is a test process
// of its own, ended by `end()` as the program ends: without running their destructors.
class StagedRun {
public:
    // When other tests share this process, the running test runs again in a process of its own, whose
    // status it takes, and true is returned: the staged run would end this process and the tests after it
    // would never run.
    static bool ranApart() {
        const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
        if (unit.test_to_run_count() == 1) return false;
        const ::testing::TestInfo& test = *unit.current_test_info();
        std::string filter = std::string("--gtest_filter=") + test.test_suite_name() + "." + test.name();
        std::string self = "/proc/self/exe";
        char* argv[] = {self.data(), filter.data(), nullptr};
        pid_t child = 0;
        EXPECT_EQ(::posix_spawn(&child, self.c_str(), nullptr, nullptr, argv, environ), 0);
        int status = 0;
        EXPECT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << test.name() << " ended with status " << status;
        return true;
    }

    StagedRun() {
        static int argc = 1;
        static char name[] = "test_App";
        static char* argv[] = {name, nullptr};
        static QApplication* const application = new QApplication(argc, argv);
        (void)application;
        std::filesystem::remove_all(folder);
        mac = std::make_unique<sim::SimMac>(folder / "home");
        EXPECT_TRUE(mac->loadDefaultScene());
        mac->install();
        mac->desktop().setTerminateHandler([this] { quit = true; });
        keys = std::make_unique<QtKeyEvents>([this](const Event& event) { return mac->desktop().typeInProgram(event); });
        // The scene's sites are made up and the test must not wait on the network for them.
        run = std::make_unique<TryRun>(*mac, folder / "pictures",
                                       [](std::string) -> Task<std::optional<Favicons::Bytes>> { co_return std::nullopt; });
        spawn(run->start());
        started = loop.runUntil([this] { return run->program().panel.isShown(); }, 10);
    }

    // Types the lines as a person would and lets the run take them, up to `seconds` of its time. The
    // window system's events are handled as the time passes, as the program's own loop handles them.
    bool steps(const std::vector<std::string>& lines, const std::function<bool()>& done, double seconds = 30) {
        for (const auto& line : lines) run->typed(line);
        return loop.runUntil(
            [&] {
                QCoreApplication::processEvents();
                return done();
            },
            seconds);
    }
    // Lets every step typed so far settle.
    void settle() { steps({}, [] { return false; }, 3 * TryRun::kSettle); }

    sim::SimChromium& browser(std::string_view bundleIdentifier) {
        for (const auto& browser : mac->browsers())
            if (browser->identity().bundleIdentifier == bundleIdentifier) return dynamic_cast<sim::SimChromium&>(*browser);
        ADD_FAILURE() << "no browser " << bundleIdentifier;
        std::_Exit(1);
    }

    Program& program() { return run->program(); }

    [[noreturn]] void end() {
        run->inputEnded();
        loop.runUntil([this] { return quit; }, 30);
        loop.runUntilIdle();
        std::error_code error;
        std::filesystem::remove_all(folder, error);
        std::fflush(nullptr);
        std::_Exit(::testing::UnitTest::GetInstance()->Failed() || ::testing::Test::HasFailure() ? 1 : 0);
    }

    TestLoop loop;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("norvale-try-test-" + std::to_string(::getpid()));
    std::unique_ptr<sim::SimMac> mac;
    std::unique_ptr<QtKeyEvents> keys;
    std::unique_ptr<TryRun> run;
    bool started = false;
    bool quit = false;
};

TEST(TryRun, StartsTheProgramOpensThePanelAndSwitchesToTheTabTyped) {
    if (StagedRun::ranApart()) return;
    StagedRun staged;
    ASSERT_TRUE(staged.started);

    // The menu-bar item is up with its template image, and its menu is built as it opens.
    QtStatusItem* item = staged.program().statusItem.item();
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->icon().isNull());
    EXPECT_TRUE(item->icon().isMask());
    EXPECT_TRUE(item->menu().empty());
    item->open();
    std::vector<std::string> titles;
    for (const MenuItem& line : item->menu()) titles.push_back(line.title);
    EXPECT_TRUE(holds(titles, "Inbox (3)  ·  mail.example.com")) << ::testing::PrintToString(titles);
    EXPECT_TRUE(holds(titles, "Notes.txt  ·  TextEdit"));
    EXPECT_EQ(staged.program().statusItem.pinsByTag().size(), 3u);

    staged.run->typed("type 4412");
    staged.run->typed("key return");
    staged.run->inputEnded();
    ASSERT_TRUE(staged.loop.runUntil([&] { return staged.quit; }, 30));

    const auto& brave = staged.browser("com.brave.Browser");
    EXPECT_TRUE(holds(brave.journal(), "Selected tab 2 of ")) << ::testing::PrintToString(brave.journal());
    EXPECT_TRUE(holds(staged.mac->desktop().journal(), "Raised window")) << ::testing::PrintToString(staged.mac->desktop().journal());
    EXPECT_FALSE(staged.program().panel.isShown());
    for (const char* picture : {"01-panel.png", "02-type-4412.png", "03-key-return.png"})
        EXPECT_TRUE(std::filesystem::file_size(staged.folder / "pictures" / picture) > 0) << picture;
    staged.end();
}

// The built-in scene allows screen capture: the switcher's cards show the windows' pictures, and Space
// shows the picked one large.
TEST(TryRun, TheSwitchersCardsShowPicturesAndSpaceZoomsThePickedOne) {
    if (StagedRun::ranApart()) return;
    StagedRun staged;
    ASSERT_TRUE(staged.started);
    WindowSwitcher& switcher = staged.program().switcher;
    auto pictured = [&] {
        auto picked = switcher.model.picked();
        return switcher.isOpen() && picked && staged.program().pictures.image(picked->id()) != nullptr;
    };
    ASSERT_TRUE(staged.steps({"switcher"}, pictured));
    std::size_t withPictures = 0;
    for (const auto& card : switcher.model.cards()) withPictures += staged.program().pictures.image(card.id()) != nullptr;
    EXPECT_GE(withPictures, 10u) << "of " << switcher.model.cards().size() << " cards";

    ASSERT_TRUE(staged.steps({"key space"}, [&] { return switcher.model.isZoomed(); }));
    EXPECT_TRUE(switcher.isOpen()) << "the zoom leaves the switcher open and key";
    staged.settle();
    EXPECT_TRUE(switcher.isOpen());
    ASSERT_TRUE(staged.steps({"key escape"}, [&] { return !switcher.model.isZoomed(); }));
    EXPECT_TRUE(switcher.isOpen());
    staged.end();
}

// Three fingers on the simulated trackpad, as its frames reach the program: a swipe opens the switcher and
// moves its pick a card on; lifting them switches to that window.
TEST(TryRun, ASwipeOpensTheSwitcherAndLiftingSwitches) {
    if (StagedRun::ranApart()) return;
    StagedRun staged;
    ASSERT_TRUE(staged.started);
    WindowSwitcher& switcher = staged.program().switcher;
    ASSERT_TRUE(staged.steps({"swipe 3 right"}, [&] { return switcher.isOpen(); }));
    staged.settle();
    ASSERT_TRUE(switcher.isOpen());
    const int picked = switcher.model.selection();
    ASSERT_TRUE(staged.steps({"swipe 3 right"}, [&] { return switcher.model.selection() == picked + 1; }));
    const auto card = switcher.model.picked();
    ASSERT_TRUE(card);

    staged.mac->desktop().clearJournal();
    ASSERT_TRUE(staged.steps({"panel"}, [&] { return !switcher.isOpen(); }));
    staged.settle();
    EXPECT_TRUE(holds(staged.mac->desktop().journal(), "Raised window")) << ::testing::PrintToString(staged.mac->desktop().journal());
    staged.end();
}

// Holding the next-window shortcut: the chain steps on by itself after the key-repeat delay.
TEST(TryRun, HoldingTheNextWindowShortcutRepeats) {
    if (StagedRun::ranApart()) return;
    StagedRun staged;
    ASSERT_TRUE(staged.started);
    staged.mac->desktop().clearJournal();
    ASSERT_TRUE(staged.steps({"hold next"}, [&] { return staged.program().chain.isShowing(); }));
    staged.settle();
    const auto journal = staged.mac->desktop().journal();
    const auto raised = std::count_if(journal.begin(), journal.end(), [](const std::string& line) {
        return line.starts_with("Raised window");
    });
    EXPECT_GE(raised, 3) << ::testing::PrintToString(journal);
    staged.end();
}

// What the panel opens, the simulated browser opens, in a tab of the profile asked for, and says where: a
// closed Brave tab reopened, and a tab of Chrome's first profile whose site no other account shows taken
// to the second profile by Open in Next Account.
TEST(TryRun, ReopeningAClosedTabAndOpenInNextAccountOpenTabsInTheBrowser) {
    if (StagedRun::ranApart()) return;
    StagedRun staged;
    ASSERT_TRUE(staged.started);
    struct Case {
        const char* browser;
        std::vector<std::string> steps;
        const char* opened;
        const char* where;
    };
    const std::vector<Case> cases{
        {"com.brave.Browser", {"type spring issue", "key return"}, "Opened https://mail.example.com/newsletter/spring in a new tab",
         "of Brave Browser (Personal)"},
        {"com.google.Chrome", {"panel", "type @me seed catalogue", "key cmd+return"},
         "Opened https://seeds.example.net/catalogue in a new tab", "of Google Chrome (Side project)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opened);
        auto& browser = staged.browser(c.browser);
        const std::size_t before = tabCount(browser);
        ASSERT_TRUE(staged.steps(c.steps, [&] { return tabCount(browser) == before + 1; }));
        const auto journal = browser.journal();
        const auto line = std::find_if(journal.begin(), journal.end(), [&](const std::string& said) {
            return said.starts_with(c.opened);
        });
        ASSERT_NE(line, journal.end()) << ::testing::PrintToString(journal);
        EXPECT_TRUE(line->ends_with(c.where)) << *line;
    }
    staged.end();
}

// The panel hidden and shown again takes the keys typed next in its search field.
TEST(TryRun, TypingAfterThePanelWasHiddenAndShownReachesItsField) {
    if (StagedRun::ranApart()) return;
    StagedRun staged;
    ASSERT_TRUE(staged.started);
    PanelController& panel = staged.program().panel;
    ASSERT_TRUE(staged.steps({"key escape"}, [&] { return !panel.isShown(); }));
    ASSERT_TRUE(staged.steps({"panel", "type porto"}, [&] { return panel.model->query() == "porto"; }));
    ASSERT_TRUE(staged.steps({"key escape"}, [&] { return panel.model->query().empty() || !panel.isShown(); }));
    staged.end();
}

// The welcome, stepped through with Return alone: each step's Continue up to the menu bar's, then Done,
// which finishes the welcome and closes its window.
TEST(TryRun, TheWelcomeCanBeSteppedToItsEndWithKeys) {
    if (StagedRun::ranApart()) return;
    StagedRun staged;
    ASSERT_TRUE(staged.started);
    std::vector<std::string> lines{"welcome"};
    for (int step = 0; step < 5; ++step) lines.push_back("key return");
    const auto reached = [] { return UserDefaults::app().integer("onboarding.step") == 5; };
    ASSERT_TRUE(staged.steps(lines, reached, 60)) << "at step " << UserDefaults::app().integer("onboarding.step").value_or(-1);
    ASSERT_NE(OnboardingOpener::window(), nullptr);
    ASSERT_TRUE(staged.steps({"key return"}, [] { return !UserDefaults::app().has("onboarding.step"); }));
    EXPECT_TRUE(UserDefaults::app().boolean("onboarding.done").value_or(false));
    EXPECT_EQ(OnboardingOpener::window(), nullptr);
    staged.end();
}

}  // namespace
}  // namespace norvale
