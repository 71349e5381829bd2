#include "SimServicesFixture.h"

#include <fmt/format.h>

namespace norvale::sim {
namespace {

// Answers as the program's updater does, and writes down every call.
class RecordingDriver : public UpdateUserDriverDelegate {
public:
    bool supportsGentleScheduledUpdateReminders() override {
        calls.push_back("gentle");
        return true;
    }
    bool shouldHandleShowingScheduledUpdate(const UpdateItem& update, bool immediateFocus) override {
        calls.push_back(fmt::format("should show {} focus {}", update.displayVersionString, immediateFocus));
        return immediateFocus;
    }
    void willHandleShowingUpdate(bool handleShowingUpdate, const UpdateItem& update) override {
        calls.push_back(fmt::format("will show {} handled {}", update.displayVersionString, handleShowingUpdate));
    }
    void didReceiveUserAttention(const UpdateItem& update) override {
        calls.push_back(fmt::format("attention {}", update.displayVersionString));
    }
    void willFinishUpdateSession() override { calls.push_back("finish"); }

    std::vector<std::string> calls;
};

class SimUpdateFrameworkTest : public SimServicesTest {
protected:
    void SetUp() override {
        SimServicesTest::SetUp();
        framework().publish({"2.4", "240"});
        controller = framework().makeController(false, &driver);
    }
    SimUpdateFramework& framework() { return services->updateFramework(); }
    std::vector<std::string> run() {
        loop.runUntilIdle();
        return std::exchange(driver.calls, {});
    }

    RecordingDriver driver;
    std::unique_ptr<UpdaterController> controller;
};

TEST_F(SimUpdateFrameworkTest, NothingHappensBeforeTheUpdaterStarts) {
    controller->setAutomaticallyChecksForUpdates(true);
    controller->checkForUpdates();
    framework().runScheduledCheck(false);
    EXPECT_FALSE(controller->isStarted());
    EXPECT_TRUE(run().empty());
}

TEST_F(SimUpdateFrameworkTest, ABackgroundFindIsLeftToTheProgramUntilTheSessionEnds) {
    controller->setAutomaticallyChecksForUpdates(true);
    ASSERT_TRUE(controller->startUpdater());
    EXPECT_EQ(run(), std::vector<std::string>{"gentle"});

    framework().runScheduledCheck(false);
    EXPECT_EQ(run(), (std::vector<std::string>{"should show 2.4 focus false", "will show 2.4 handled false"}));
    EXPECT_EQ(framework().shownUpdate(), std::nullopt);

    framework().userAttends();
    framework().finishSession();
    EXPECT_EQ(run(), (std::vector<std::string>{"attention 2.4", "finish"}));
}

TEST_F(SimUpdateFrameworkTest, AFindInFocusAndACheckTheUserAskedForAreShownByTheFramework) {
    controller->setAutomaticallyChecksForUpdates(true);
    ASSERT_TRUE(controller->startUpdater());
    run();
    framework().runScheduledCheck(true);
    EXPECT_EQ(run(), (std::vector<std::string>{"should show 2.4 focus true", "will show 2.4 handled true"}));

    controller->checkForUpdates();
    EXPECT_EQ(run(), std::vector<std::string>{"will show 2.4 handled true"});
    EXPECT_EQ(framework().shownUpdate(), (UpdateItem{"2.4", "240"}));

    framework().withdraw();
    controller->checkForUpdates();
    EXPECT_EQ(run(), std::vector<std::string>{"finish"});
}

TEST_F(SimUpdateFrameworkTest, ACheckTheUserAskedForIsAnsweredOnTheDesktop) {
    ASSERT_TRUE(controller->startUpdater());
    run();
    desktop.clearJournal();
    controller->checkForUpdates();
    run();
    framework().withdraw();
    controller->checkForUpdates();
    run();
    const auto journal = desktop.journal();
    ASSERT_EQ(journal.size(), 2u) << ::testing::PrintToString(journal);
    EXPECT_NE(journal[0].find("Norvale 2.4"), std::string::npos) << journal[0];
    EXPECT_NE(journal[0].find("available"), std::string::npos) << journal[0];
    EXPECT_NE(journal[1].find("up to date"), std::string::npos) << journal[1];
    EXPECT_NE(journal[1].find("Norvale 1.0"), std::string::npos) << journal[1];
}

TEST_F(SimUpdateFrameworkTest, ScheduledChecksNeedTheAutomaticSwitch) {
    ASSERT_TRUE(controller->startUpdater());
    run();
    framework().runScheduledCheck(false);
    EXPECT_TRUE(run().empty());
}

TEST_F(SimUpdateFrameworkTest, TheSwitchesAreKeptInTheProgramsDefaults) {
    controller->setAutomaticallyChecksForUpdates(true);
    controller->setAutomaticallyDownloadsUpdates(true);
    SimDefaults restarted(home.path());
    SimUpdateFramework again(desktop, services->systemInfo(), restarted.standard());
    auto second = again.makeController(true, &driver);
    EXPECT_TRUE(second->automaticallyChecksForUpdates());
    EXPECT_TRUE(second->automaticallyDownloadsUpdates());
    EXPECT_TRUE(second->isStarted());
}

TEST_F(SimUpdateFrameworkTest, AFailedStartIsReportedAndLeavesItStopped) {
    framework().setStartFailure(UpdateError{1, "The updater could not start."});
    auto started = controller->startUpdater();
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error().localizedDescription, "The updater could not start.");
    EXPECT_FALSE(controller->isStarted());
}

TEST_F(SimUpdateFrameworkTest, ADelegateIsNotCalledAfterItsControllerIsGone) {
    ASSERT_TRUE(controller->startUpdater());
    controller.reset();
    EXPECT_TRUE(run().empty());
}

}  // namespace
}  // namespace norvale::sim
