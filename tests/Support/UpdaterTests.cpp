/*
 * Checks when the program counts as able to update itself, and how long a version found in the
 * background stays announced. The configuration is judged from two bundle values alone; the
 * session tests run against a simulated update framework that calls Updater back as its delegate.
 * A find out of focus is left to Updater, which keeps the version in availableVersion until the
 * user attends to it, the framework shows it itself or the session ends. Those tests start the
 * controller, publish a version, run a check and let the loop go idle before they read the result.
 * The last two call the delegate methods directly, without a started controller.
 */
#include "Support/Updater.h"

#include "Platform/DesktopFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace norvale {
namespace {

constexpr const char* feed = "https://norvale.app/appcast.xml";
constexpr const char* key = "nEQIvbiDw0K9OQqbRSbtVPNxjb4bYCQhBPPDEqjtr4E=";

TEST(UpdaterConfigurationTest, NeedsAFeedAddressAndASigningKey) {
    // An empty optional leaves the key out of the bundle's dictionary, which is a different case
    // from an empty text or a value of the wrong type.
    struct Row {
        const char* name;
        std::optional<PlistValue> feedValue;
        std::optional<PlistValue> keyValue;
        bool configured;
    };
    // Both values must be texts that are not empty, and the feed must also parse as an address:
    // the third row has a word where the port number belongs.
    const Row rows[] = {
        {"both", PlistValue(feed), PlistValue(key), true},
        {"empty feed", PlistValue(""), PlistValue(key), false},
        {"feed not an address", PlistValue("https://norvale.app:port/appcast"), PlistValue(key), false},
        {"feed not text", PlistValue(42), PlistValue(key), false},
        {"no feed", std::nullopt, PlistValue(key), false},
        {"no key", PlistValue(feed), std::nullopt, false},
        {"empty key", PlistValue(feed), PlistValue(""), false},
        {"key not text", PlistValue(feed), PlistValue(PlistValue::Data{1, 2}), false},
    };
    for (const auto& row : rows) {
        PlistValue::Dictionary info{{"CFBundleIdentifier", "app.norvale.Norvale"}};
        if (row.feedValue) info.emplace(kUpdateFeedURLKey, *row.feedValue);
        if (row.keyValue) info.emplace(kUpdatePublicKeyKey, *row.keyValue);
        EXPECT_EQ(Updater::isConfigured(info), row.configured) << row.name;
    }
}

class UpdaterTest : public sim::DesktopFixture {
protected:
    sim::SimUpdateFramework& framework() { return mac.services().updateFramework(); }

    void startChecking(Updater& updater) {
        updater.controller().setAutomaticallyChecksForUpdates(true);
        // A failed ASSERT leaves only this helper, not the test that called it, though the test is
        // still marked as failed.
        ASSERT_TRUE(updater.controller().startUpdater());
        loop.runUntilIdle();
    }
};

// Without an argument the simulated Mac's own bundle is read, which is why this test needs the
// fixture.
TEST_F(UpdaterTest, TheReleaseBundleIsConfigured) { EXPECT_TRUE(Updater::isConfigured()); }

TEST_F(UpdaterTest, TheControllerIsMadeNotStarted) {
    Updater updater(platform::updateFramework());
    // Constructing an Updater must not begin any checks; starting is a separate step, which
    // startChecking does for the tests below.
    EXPECT_FALSE(updater.controller().isStarted());
    EXPECT_EQ(updater.availableVersion(), std::nullopt);
}

TEST_F(UpdaterTest, ABackgroundFindIsAnnouncedUntilTheSessionEnds) {
    Updater updater(platform::updateFramework());
    startChecking(updater);
    EXPECT_EQ(framework().gentleRemindersSupported(), true);
    framework().publish({"2.4", "240"});
    // Out of focus, the framework shows nothing itself, and the version's first text, not its
    // build number, becomes the announced one.
    framework().runScheduledCheck(/*immediateFocus=*/false);
    loop.runUntilIdle();
    EXPECT_EQ(updater.availableVersion(), "2.4");
    EXPECT_EQ(framework().shownUpdate(), std::nullopt) << "the framework leaves it to the menu";

    framework().finishSession();
    loop.runUntilIdle();
    EXPECT_EQ(updater.availableVersion(), std::nullopt);
}

TEST_F(UpdaterTest, AFindInFocusIsTheFrameworksToShow) {
    Updater updater(platform::updateFramework());
    startChecking(updater);
    framework().publish({"2.4", "240"});
    // The same find with the focus on the program: the framework shows it, so announcing it as
    // well would tell the user twice.
    framework().runScheduledCheck(/*immediateFocus=*/true);
    loop.runUntilIdle();
    EXPECT_EQ(updater.availableVersion(), std::nullopt);
    EXPECT_TRUE(framework().shownUpdate());
}

TEST_F(UpdaterTest, TheDelegateAnswersMoveTheAnnouncedVersion) {
    Updater updater(platform::updateFramework());
    const UpdateItem update{"2.4", "240"};
    EXPECT_TRUE(updater.supportsGentleScheduledUpdateReminders());
    // The answer follows the focus flag: true leaves the showing to the framework, false keeps it
    // for Updater.
    EXPECT_FALSE(updater.shouldHandleShowingScheduledUpdate(update, false));
    EXPECT_TRUE(updater.shouldHandleShowingScheduledUpdate(update, true));

    // The first argument says whether the framework shows the update. False announces the version,
    // and true withdraws one announced before.
    updater.willHandleShowingUpdate(false, update);
    EXPECT_EQ(updater.availableVersion(), "2.4");
    updater.willHandleShowingUpdate(true, update);
    EXPECT_EQ(updater.availableVersion(), std::nullopt) << "the framework shows it itself";
    updater.willHandleShowingUpdate(false, update);
    updater.didReceiveUserAttention(update);
    EXPECT_EQ(updater.availableVersion(), std::nullopt);
}

TEST_F(UpdaterTest, ObserversHearOnlyRealChanges) {
    Updater updater(platform::updateFramework());
    int changes = 0;
    Tracking watching;
    // The change callback calls watch again, so tracking is set up anew after every change. It
    // needs a named std::function because a lambda held by auto can't refer to itself in its own
    // initializer.
    std::function<void()> watch = [&] { watching = track([&] { (void)updater.availableVersion(); }, [&] { ++changes; watch(); }); };
    watch();
    updater.willHandleShowingUpdate(false, {"2.4", "240"});
    updater.willHandleShowingUpdate(false, {"2.4", "240"});
    updater.willFinishUpdateSession();
    updater.willFinishUpdateSession();
    // Four calls but two changes: the repeated version and the second end of the session leave the
    // value as it was and must not wake the observer.
    EXPECT_EQ(changes, 2);
}

}  // namespace
}  // namespace norvale
