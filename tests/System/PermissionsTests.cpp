/*
 * Checks how permission states are probed, kept, recorded and told to observers. For a running
 * browser driven by Apple events, state() answers from a recent result or from a probe that
 * concurrent callers share, and gives up on a hanging probe after three seconds. update() records
 * such states in automation(), ask() prompts the user and records the reply, and watch() repeats
 * the update while a screen needs it. Work goes through the main loop, so a test starts something,
 * runs or advances the loop, and only then looks at the result.
 */
#include "System/Permissions.h"

#include "Tab/BrowserRegistry.h"
#include "Platform/AppleEvents.h"
#include "Platform/DesktopFixture.h"
#include "Platform/Sim/SimDesktop.h"
#include "Runtime/Observed.h"
#include "Runtime/Task.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace norvale {
namespace {

using Automation = Permissions::Automation;

struct StatusCase {
    int status;
    Automation expected;
};

class AutomationForStatus : public ::testing::TestWithParam<StatusCase> {};

TEST_P(AutomationForStatus, MapsTheSystemsAnswer) {
    EXPECT_EQ(Permissions::automationFor(GetParam().status), GetParam().expected);
}

// Statuses without a meaning of their own, here the timeout and the plain 1, map to unknown rather
// than to denied.
INSTANTIATE_TEST_SUITE_P(Statuses, AutomationForStatus,
                         ::testing::Values(StatusCase{ae::noError, Automation::allowed},
                                           StatusCase{ae::wouldRequireUserConsent, Automation::notAsked},
                                           StatusCase{ae::notPermitted, Automation::denied},
                                           StatusCase{ae::processNotFound, Automation::notRunning},
                                           StatusCase{ae::timedOut, Automation::unknown},
                                           StatusCase{1, Automation::unknown}));

struct AttentionCase {
    const char* name;
    bool accessibility;
    Permissions::AutomationStates automation;
    bool expected;
};

class NeedsAttention : public ::testing::TestWithParam<AttentionCase> {};

TEST_P(NeedsAttention, AsksOnlyForWhatTheUserCanGrant) {
    EXPECT_EQ(Permissions::needsAttention(GetParam().accessibility, GetParam().automation), GetParam().expected);
}

// Missing Accessibility is enough by itself, even with each listed browser allowed. With it
// granted, one browser that is not asked or denied decides; the four quiet states together do not.
// The last argument turns the case names into test names, which is why they hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    States, NeedsAttention,
    ::testing::Values(
        AttentionCase{"NoAccessibility", false, {}, true},
        AttentionCase{"NoAccessibilityAllAllowed", false, {{"com.google.Chrome", Automation::allowed}}, true},
        AttentionCase{"NothingKnown", true, {}, false},
        AttentionCase{"OneNotAsked", true,
                      {{"com.google.Chrome", Automation::notAsked}, {"com.apple.Safari", Automation::allowed}}, true},
        AttentionCase{"OneDenied", true, {{"com.apple.Safari", Automation::denied}}, true},
        AttentionCase{"OnlyQuietStates", true,
                      {{"a", Automation::allowed},
                       {"b", Automation::notRunning},
                       {"c", Automation::unknown},
                       {"d", Automation::unresponsive}},
                      false}),
    [](const auto& info) { return std::string(info.param.name); });

struct Answered {
    Automation state;
    double at;  // uptime
};

// Stamps the uptime when the answer arrives. A test that advances the clock far beyond that moment
// can still tell when it came. The caller's optional is written through a pointer and must outlive
// the task.
Task<void> answerWithTime(Task<Automation> state, std::optional<Answered>* answered) {
    Automation answer = co_await std::move(state);
    *answered = Answered{answer, MainLoop::current().uptime()};
}

class PermissionsTest : public sim::DesktopFixture {
protected:
    ~PermissionsTest() override {
        // A probe still blocked would otherwise answer into a store that is gone.
        mac.scripting().releaseHungProbes();
        // The released answers are delivered here, while permissions still exists: members are
        // destroyed only after this body has ended.
        loop.runUntilIdle();
    }

    BrowserKind kind(std::string_view bundleID) const { return *registry.kind(bundleID); }
    int launch(const BrowserKind& browser) {
        return desktop().addApp(sim::SimDesktop::App{.bundleIdentifier = browser.bundleID, .name = browser.name});
    }
    // The status is what a probe gets back. The answer is the user's reply to the prompt, so it
    // matters only to tests that call ask().
    void setAutomation(const BrowserKind& browser, int status, int answer = ae::noError) {
        mac.scripting().setAutomation(browser.bundleID, status, answer);
    }

    // The loop is not run here, so a test can look at the unresolved future, or start a second
    // query, before any answer arrives.
    Future<Automation> startState(const BrowserKind& browser) { return share(permissions.state(browser)); }
    // Suits only queries that can finish without the clock moving. With a hanging probe the future
    // stays unresolved, the expectation fails and unknown is returned instead of reading a missing
    // value.
    Automation stateNow(const BrowserKind& browser) {
        auto answer = startState(browser);
        loop.runUntilIdle();
        EXPECT_TRUE(answer.isResolved());
        return answer.isResolved() ? answer.value() : Automation::unknown;
    }
    // An empty result means that the browser was never recorded, which differs from one recorded
    // as unknown.
    std::optional<Automation> recorded(const BrowserKind& browser) const {
        auto found = permissions.automation().find(browser.bundleID);
        if (found == permissions.automation().end()) return std::nullopt;
        return found->second;
    }

    // The order of these members matters. The constructor of permissions already calls the lambda
    // that reads captureAllowed, and the browser kinds are looked up in the registry, so both must
    // be initialised first.
    BrowserRegistry registry;
    bool captureAllowed = false;
    Permissions permissions{registry, [this] { return captureAllowed; }};
    BrowserKind chrome = kind("com.google.Chrome");
    BrowserKind safari = kind("com.apple.Safari");
    BrowserKind firefox = kind("org.mozilla.firefox");
};

TEST_F(PermissionsTest, ProbesARunningBrowserThroughTheSystem) {
    launch(chrome);
    setAutomation(chrome, ae::notPermitted);
    EXPECT_EQ(stateNow(chrome), Automation::denied);
    // The probe never asks the user.
    EXPECT_EQ(mac.scripting().automationPrompts(chrome.bundleID), 0);
}

TEST_F(PermissionsTest, BrowsersNotDrivenByAppleEventsAreUnknownWithoutAProbe) {
    BrowserKind windowOnly{"com.example.viewer", "Viewer", std::nullopt, BrowserKind::Family::windows, std::nullopt};
    for (const BrowserKind& browser : {firefox, windowOnly}) {
        launch(browser);
        // The hang makes a stray probe visible: it would be counted in hungProbes() and would
        // leave the query unresolved.
        mac.scripting().setAutomationHangs(browser.bundleID, true);
        EXPECT_EQ(stateNow(browser), Automation::unknown) << browser.name;
    }
    EXPECT_EQ(mac.scripting().hungProbes(), 0);
}

TEST_F(PermissionsTest, AQuitBrowserStillListedIsNotRunning) {
    // The app is still in the desktop's list but flagged as terminated, so being listed is not
    // enough to count as running.
    desktop().addApp(sim::SimDesktop::App{.bundleIdentifier = safari.bundleID, .name = safari.name, .terminated = true});
    mac.scripting().setAutomationHangs(safari.bundleID, true);
    EXPECT_EQ(stateNow(safari), Automation::notRunning);
    EXPECT_EQ(mac.scripting().hungProbes(), 0) << "no probe is sent to an app that has quit";
}

TEST_F(PermissionsTest, ABrowserThatIsNotRunningIsNotRunningAndLeavesTheCacheAlone) {
    // The system would answer denied. Getting notRunning shows that this status was not consulted,
    // and the denied after the launch shows that it is now.
    setAutomation(safari, ae::notPermitted);
    mac.scripting().setAutomationHangs(safari.bundleID, true);
    EXPECT_EQ(stateNow(safari), Automation::notRunning);
    EXPECT_EQ(mac.scripting().hungProbes(), 0);

    // Launched right after, it is probed at once: nothing was kept from the answer before.
    mac.scripting().setAutomationHangs(safari.bundleID, false);
    launch(safari);
    EXPECT_EQ(stateNow(safari), Automation::denied);
}

TEST_F(PermissionsTest, AnAnswerIsKeptForTwoSeconds) {
    launch(chrome);
    setAutomation(chrome, ae::notPermitted);
    EXPECT_EQ(stateNow(chrome), Automation::denied);

    setAutomation(chrome, ae::noError);
    // The kept answer ends at exactly two seconds: at 1.9 s the old denial still stands, at 1.9 +
    // 0.1 = 2.0 s the browser is probed again.
    loop.advance(1.9);
    EXPECT_EQ(stateNow(chrome), Automation::denied);
    loop.advance(0.1);
    EXPECT_EQ(stateNow(chrome), Automation::allowed);
}

TEST_F(PermissionsTest, AHangingProbeIsUnresponsiveAfterThreeSecondsForTheNextTwoMinutes) {
    launch(chrome);
    mac.scripting().setAutomationHangs(chrome.bundleID, true);
    double startedAt = loop.uptime();
    std::optional<Answered> answered;
    // The clock jumps from 2.9 s to 10 s in one step below, so the task notes for itself that the
    // answer came at 3.0 s.
    spawn(answerWithTime(permissions.state(chrome), &answered));
    loop.advance(2.9);
    EXPECT_FALSE(answered);
    loop.advance(7.1);
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->state, Automation::unresponsive);
    EXPECT_DOUBLE_EQ(answered->at - startedAt, 3.0);

    // Answered at 3 s, kept until 123 s.
    loop.advance(112.5);
    // The clock stands at 2.9 + 7.1 + 112.5 = 122.5 s, half a second before the kept answer runs
    // out. This query therefore returns without another probe.
    EXPECT_EQ(stateNow(chrome), Automation::unresponsive);
    EXPECT_EQ(mac.scripting().hungProbes(), 1);

    // Past the two minutes the browser is probed again, by the probe that still blocks rather than a
    // second thread beside it; when the system answers at last, that answer counts.
    loop.advance(1.0);
    // Now at 123.5 s the kept answer is gone, so the query waits again and is not resolved by the
    // loop running idle.
    auto again = startState(chrome);
    ASSERT_TRUE(loop.runUntilIdle());
    EXPECT_FALSE(again.isResolved());
    EXPECT_EQ(mac.scripting().hungProbes(), 1);
    // Ending the hang comes before the release, so the blocked probe returns the normal status,
    // which is allowed here.
    mac.scripting().setAutomationHangs(chrome.bundleID, false);
    mac.scripting().releaseHungProbes();
    loop.runUntilIdle();
    ASSERT_TRUE(again.isResolved());
    EXPECT_EQ(again.value(), Automation::allowed);
}

TEST_F(PermissionsTest, TheProbesThreeSecondsCountTheTimeTheMachineSlept) {
    launch(chrome);
    mac.scripting().setAutomationHangs(chrome.bundleID, true);
    auto answer = startState(chrome);
    ASSERT_TRUE(loop.runUntilIdle());
    // The limit has to run on a clock that goes on during sleep: 2.9 s asleep is not enough, 2.9 +
    // 0.2 = 3.1 s is. A timer that paused would still have its full three seconds left.
    loop.sleepSystem(2.9);
    EXPECT_FALSE(answer.isResolved());
    loop.sleepSystem(0.2);
    ASSERT_TRUE(answer.isResolved());
    EXPECT_EQ(answer.value(), Automation::unresponsive);
}

TEST_F(PermissionsTest, CallersWhileAProbeRunsWaitForThatProbe) {
    launch(chrome);
    setAutomation(chrome, ae::wouldRequireUserConsent);
    mac.scripting().setAutomationHangs(chrome.bundleID, true);
    auto first = startState(chrome);
    auto second = startState(chrome);
    ASSERT_TRUE(loop.runUntilIdle());
    // Two probes would be counted here if the second caller had started its own.
    EXPECT_EQ(mac.scripting().hungProbes(), 1);

    mac.scripting().releaseHungProbes();
    loop.runUntilIdle();
    ASSERT_TRUE(first.isResolved() && second.isResolved());
    EXPECT_EQ(first.value(), Automation::notAsked);
    EXPECT_EQ(second.value(), Automation::notAsked);
}

TEST_F(PermissionsTest, AHungBrowserDoesNotHoldAnotherBrowsersProbe) {
    launch(chrome);
    launch(safari);
    mac.scripting().setAutomationHangs(chrome.bundleID, true);
    setAutomation(safari, ae::notPermitted);
    auto hung = startState(chrome);
    auto other = startState(safari);
    ASSERT_TRUE(loop.runUntilIdle());
    // Safari's answer arrives while Chrome's probe still blocks, so probes of different browsers
    // must not wait in one queue.
    ASSERT_TRUE(other.isResolved());
    EXPECT_EQ(other.value(), Automation::denied);
    EXPECT_FALSE(hung.isResolved());
}

TEST_F(PermissionsTest, UpdateRecordsEveryAppleEventBrowserAndNotifiesOnlyOnChange) {
    launch(chrome);
    launch(firefox);
    // The two system permissions get opposite values, so that mixing them up would fail the test.
    desktop().setTrusted(false);
    captureAllowed = true;
    permissions.update();
    loop.runUntilIdle();

    EXPECT_FALSE(permissions.accessibility());
    EXPECT_TRUE(permissions.screenRecording());
    EXPECT_EQ(recorded(chrome), Automation::allowed);
    EXPECT_EQ(recorded(safari), Automation::notRunning);
    // Firefox is running but not driven by Apple events, so it gets no entry at all, not even
    // unknown.
    EXPECT_EQ(recorded(firefox), std::nullopt);

    bool notified = false;
    Tracking watching = track([&] { permissions.automation(); }, [&] { notified = true; });
    // Two seconds must pass so that the update really probes again instead of reusing the kept
    // answer. The same result then leaves observers alone, and the tracking is still unspent for
    // the real change below.
    loop.advance(2.0);
    permissions.update();
    loop.runUntilIdle();
    EXPECT_FALSE(notified);

    setAutomation(chrome, ae::notPermitted);
    loop.advance(2.0);
    permissions.update();
    loop.runUntilIdle();
    EXPECT_TRUE(notified);
    EXPECT_EQ(recorded(chrome), Automation::denied);
}

TEST_F(PermissionsTest, AnAskedAnswerHoldsThroughTheNextUpdate) {
    launch(chrome);
    // The probe reports that consent is needed, and the user will answer the prompt with yes.
    setAutomation(chrome, ae::wouldRequireUserConsent, ae::noError);
    permissions.update();
    loop.runUntilIdle();
    EXPECT_EQ(recorded(chrome), Automation::notAsked);
    EXPECT_TRUE(permissions.needsAttention());

    // The reply has to replace the kept notAsked as well as the recorded state, or the next update
    // would bring the older answer back.
    permissions.ask(chrome);
    loop.runUntilIdle();
    EXPECT_EQ(mac.scripting().automationPrompts(chrome.bundleID), 1);
    EXPECT_EQ(recorded(chrome), Automation::allowed);

    // Within the two seconds the older probe's answer would have come back.
    permissions.update();
    loop.runUntilIdle();
    EXPECT_EQ(recorded(chrome), Automation::allowed);
    EXPECT_FALSE(permissions.needsAttention());
}

TEST_F(PermissionsTest, AskTellsObserversEvenWhenTheStateStaysTheSame) {
    launch(chrome);
    permissions.update();
    loop.runUntilIdle();
    ASSERT_EQ(recorded(chrome), Automation::allowed);

    bool notified = false;
    Tracking watching = track([&] { permissions.automation(); }, [&] { notified = true; });
    permissions.ask(chrome);
    loop.runUntilIdle();
    // The state was allowed before and after, so the notice comes from ask() itself. update()
    // stays silent in the same situation.
    EXPECT_TRUE(notified);
}

TEST_F(PermissionsTest, TheWatchRunsWhileAnyScreenStillWatches) {
    desktop().setTrusted(false);
    permissions.watch(true);  // the welcome's Accessibility step
    permissions.watch(true);  // the settings' Permissions page
    loop.runUntilIdle();
    EXPECT_FALSE(permissions.accessibility());

    desktop().setTrusted(true);
    // Updates come once a second: none by 0.9 s, one by 0.9 + 0.2 = 1.1 s.
    loop.advance(0.9);
    EXPECT_FALSE(permissions.accessibility());
    loop.advance(0.2);
    EXPECT_TRUE(permissions.accessibility());

    // Calls are counted, so one of two screens leaving keeps the updates going. The next falls due
    // at 2.0 s, within the advance to 2.1 s.
    permissions.watch(false);
    desktop().setTrusted(false);
    loop.advance(1.0);
    EXPECT_FALSE(permissions.accessibility());

    permissions.watch(false);
    desktop().setTrusted(true);
    // With the count back at zero nothing is read any more, so the value stays false although
    // trust was granted.
    loop.advance(5.0);
    EXPECT_FALSE(permissions.accessibility());
}

TEST_F(PermissionsTest, ASecondScreenThatWatchesUpdatesAtOnce) {
    desktop().setTrusted(false);
    permissions.watch(true);
    loop.runUntilIdle();
    EXPECT_FALSE(permissions.accessibility());

    desktop().setTrusted(true);
    permissions.watch(true);
    // The clock does not move here, so the new value comes from the second watch(true) and not
    // from the timer.
    loop.runUntilIdle();
    EXPECT_TRUE(permissions.accessibility());
    permissions.watch(false);
    permissions.watch(false);
}

TEST_F(PermissionsTest, StartsFromTheSystemsAnswers) {
    desktop().setTrusted(false);
    captureAllowed = true;
    // The constructor reads Accessibility and screen recording itself. Browser states stay empty
    // until an update, so the need for attention comes from Accessibility alone.
    Permissions fresh(registry, [this] { return captureAllowed; });
    EXPECT_FALSE(fresh.accessibility());
    EXPECT_TRUE(fresh.screenRecording());
    EXPECT_TRUE(fresh.automation().empty());
    EXPECT_TRUE(fresh.needsAttention());
}

}  // namespace
}  // namespace norvale
