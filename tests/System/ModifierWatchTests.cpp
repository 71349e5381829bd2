/*
 * Checks a watch that runs an action when the watched modifier keys are no longer all held. It
 * looks at two moments, on a flags-changed event and on a tick every 20 ms, and each time reads
 * the held flags through the function given to start(). The action repeats for as long as the
 * watch runs and a key is missing, so an action meant to run once has to call stop(). The tests
 * post events to a simulated desktop and move its clock by hand.
 */
#include "System/ModifierWatch.h"

#include "Platform/Application.h"
#include "Platform/DesktopFixture.h"
#include "Platform/Events.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace norvale {
namespace {

constexpr std::uint64_t shift = 0x20000;
constexpr std::uint64_t control = 0x40000;
constexpr std::uint64_t option = 0x80000;
constexpr std::uint64_t command = 0x100000;
constexpr std::uint16_t leftOptionKey = 58;
constexpr std::uint16_t leftShiftKey = 56;

class ModifierWatchTest : public sim::DesktopFixture {
protected:
    ModifierWatchTest() { load(R"({"apps": [{"name": "TextEdit", "bundleIdentifier": "com.apple.TextEdit"}]})"); }

    // The user's keyboard: the modifiers now down, told to the program as a flags-changed event.
    void hold(std::uint64_t flags, std::uint16_t keyCode = leftOptionKey) {
        // The watch reads heldNow() rather than the event, so posting must also update the current
        // flags before the monitors hear of it.
        Event event;
        event.type = EventType::flagsChanged;
        event.keyCode = keyCode;
        event.modifierFlags = flags;
        desktop().postEvent(event);
    }

    // The mask is the sum of the four constants above: 0x20000 + 0x40000 + 0x80000 + 0x100000 =
    // 0x1E0000. Caps lock, 0x10000, falls outside it.
    static std::uint64_t heldNow() { return platform::events().currentModifierFlags() & 0x1E0000; }

    ModifierWatch watch;
    int releases = 0;
};

TEST(ModifierWatchDecision, AnyWatchedModifierMissingCountsAsReleased) {
    struct Case {
        std::uint64_t watched;
        std::uint64_t held;
        bool released;
    };
    // For example, command and option together are 0x180000. With only 0x100000 held, the option
    // bit is missing, so the pair counts as released.
    const Case cases[] = {
        {command | option, command | option, false},
        {command | option, command | option | shift, false},  // an extra key is not watched
        {command | option, command, true},                    // one of two let go
        {command | option, 0, true},
        {control, shift, true},
        {control, control | 0x10000, false},  // caps lock does not matter
    };
    for (const Case& c : cases)
        EXPECT_EQ(ModifierWatch::isReleased(c.watched, c.held), c.released) << c.watched << " held " << c.held;
}

TEST_F(ModifierWatchTest, ModifiersAlreadyUpRunTheActionOnTheFirstTick) {
    watch.start(option, heldNow, [this] { ++releases; });
    EXPECT_TRUE(watch.isRunning());
    // Starting does not run the action itself, even with the key already up. At 19 ms nothing has
    // happened, at 21 ms the first tick has passed.
    loop.advance(0.019);
    EXPECT_EQ(releases, 0);
    loop.advance(0.002);
    EXPECT_EQ(releases, 1);
}

TEST_F(ModifierWatchTest, LettingGoOfOneOfTwoWatchedModifiersRunsTheActionAtOnce) {
    hold(command | option);
    watch.start(command | option, heldNow, [this] {
        ++releases;
        watch.stop();
    });
    loop.advance(0.1);
    EXPECT_EQ(releases, 0);
    hold(command);
    // The clock has not moved since the key was let go, so only the event can have run the action.
    // The action also stops the watch from within its own call.
    EXPECT_EQ(releases, 1) << "the flags-changed event, not the next tick";
    EXPECT_FALSE(watch.isRunning());
}

TEST_F(ModifierWatchTest, AReleaseWhileAnotherAppIsInFrontIsSeenThroughTheGlobalMonitor) {
    hold(option);
    watch.start(option, heldNow, [this] { ++releases; });
    hold(0);
    EXPECT_EQ(releases, 1);
}

TEST_F(ModifierWatchTest, AReleaseInTheProgramsOwnWindowsIsSeenThroughTheLocalMonitorAndGoesOn) {
    platform::application().activateIgnoringOtherApps();
    hold(option);
    watch.start(option, heldNow, [this] { ++releases; });
    Event up;
    up.type = EventType::flagsChanged;
    up.keyCode = leftOptionKey;
    // The event comes back from posting, so the local monitor passed it on instead of swallowing
    // it.
    EXPECT_TRUE(desktop().postEvent(up).has_value()) << "the watch only looks at the event";
    EXPECT_EQ(releases, 1);
}

TEST_F(ModifierWatchTest, PressingAModifierThatIsNotWatchedRunsNothing) {
    hold(option);
    watch.start(option, heldNow, [this] { ++releases; });
    hold(option | shift, leftShiftKey);
    loop.advance(0.1);
    EXPECT_EQ(releases, 0);
}

TEST_F(ModifierWatchTest, AnActionThatDoesNotStopTheWatchRunsAgainOnEveryTick) {
    watch.start(option, heldNow, [this] { ++releases; });
    // Five ticks of 20 ms end at 0.1 s. The small extra keeps the fifth clear of rounding at the
    // boundary.
    loop.advance(0.1001);
    EXPECT_EQ(releases, 5);
    watch.stop();
    loop.advance(0.1);
    EXPECT_EQ(releases, 5);
}

TEST_F(ModifierWatchTest, StartingARunningWatchReplacesItsTimerAndMonitors) {
    int oldReleases = 0;
    int reads = 0;
    hold(option);
    watch.start(option, heldNow, [&] { ++oldReleases; });
    // Command is not held, so each check by the new watch runs the new action. Each check also
    // reads the flags once, which makes reads a count of the checks: one for the event, one for
    // the tick.
    watch.start(command, [&] { ++reads; return heldNow(); }, [this] { ++releases; });
    hold(option | shift, leftShiftKey);
    EXPECT_EQ(reads, 1) << "one flags monitor, not two";
    EXPECT_EQ(oldReleases, 0);
    EXPECT_EQ(releases, 1);
    loop.advance(0.021);
    EXPECT_EQ(reads, 2) << "one timer, not two";
    EXPECT_EQ(oldReleases, 0);
    EXPECT_EQ(releases, 2);
}

TEST_F(ModifierWatchTest, StoppingAnIdleWatchChangesNothing) {
    watch.stop();
    EXPECT_FALSE(watch.isRunning());
    watch.start(option, heldNow, [this] { ++releases; });
    watch.stop();
    // Stopping twice in a row is allowed, just like stopping before any start.
    watch.stop();
    hold(0);
    loop.advance(0.1);
    EXPECT_EQ(releases, 0);
    EXPECT_FALSE(watch.isRunning());
}

TEST_F(ModifierWatchTest, AnActionMayStartTheWatchAgain) {
    hold(option);
    watch.start(option | command, heldNow, [this] {
        ++releases;
        // This replaces the action that is running at that moment, so the watch has to bear a new
        // start from inside its own call. The counts tell the two apart: 1 from the first action,
        // then 1 + 10 = 11.
        watch.start(option, heldNow, [this] { releases += 10; });
    });
    loop.advance(0.021);
    EXPECT_EQ(releases, 1);
    loop.advance(0.04);
    EXPECT_EQ(releases, 1) << "option is still held";
    hold(0);
    EXPECT_EQ(releases, 11);
}

}  // namespace
}  // namespace norvale
