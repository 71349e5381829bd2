/*
 * Checks how keyboard events posted to the simulated desktop reach the monitors registered through
 * the platform layer. Whether the program is active decides the route: local monitors get the
 * event when it is and may swallow it, global ones only watch when it isn't. The last test follows
 * the modifier flags and key states that the same events leave behind.
 */
#include "DesktopFixture.h"

#include "Platform/Application.h"
#include "Platform/Events.h"

namespace norvale::sim {
namespace {

constexpr std::uint16_t escape = 53;
// Zero is a real key code, so it can't be used to mean that no key was given.
constexpr std::uint16_t keyA = 0;
constexpr std::uint16_t leftCommand = 55;

class SimEventsTest : public DesktopFixture {
protected:
    // The scene supplies another app, and the program is not active until a test activates it.
    SimEventsTest() { load(R"({"apps": [{"name": "TextEdit", "bundleIdentifier": "com.apple.TextEdit"}]})"); }
    static Event key(std::uint16_t code, EventType type = EventType::keyDown, std::uint64_t flags = 0) {
        Event event;
        event.type = type;
        event.keyCode = code;
        event.modifierFlags = flags;
        return event;
    }
};

TEST_F(SimEventsTest, LocalMonitorsSeeKeysWhileTheProgramIsActiveAndMaySwallowThem) {
    platform::application().activateIgnoringOtherApps();
    std::vector<std::uint16_t> local, global;
    // The returned value decides what happens to the event: nothing swallows it, and returning the
    // event lets it go on.
    auto a = platform::events().addLocalMonitor(eventMask(EventType::keyDown), [&](const Event& e) -> std::optional<Event> {
        local.push_back(e.keyCode);
        if (e.keyCode == escape) return std::nullopt;
        return e;
    });
    auto b = platform::events().addGlobalMonitor(eventMask(EventType::keyDown), [&](const Event& e) { global.push_back(e.keyCode); });
    // postEvent hands back what the local monitors left of the event, so an empty result means it
    // was swallowed.
    EXPECT_FALSE(desktop().postEvent(key(escape)).has_value());
    EXPECT_TRUE(desktop().postEvent(key(keyA)).has_value());
    EXPECT_TRUE(desktop().postEvent(key(keyA, EventType::keyUp)).has_value()) << "a key-up is not in the mask";
    EXPECT_EQ(local, (std::vector<std::uint16_t>{escape, keyA}));
    EXPECT_TRUE(global.empty());
}

TEST_F(SimEventsTest, GlobalMonitorsOnlyWatchKeysMeantForOtherApps) {
    std::vector<std::uint16_t> local, global;
    // This monitor would swallow any key-down it was given. That the posted key comes back below
    // therefore shows it was never asked.
    auto a = platform::events().addLocalMonitor(eventMask(EventType::keyDown), [&](const Event& e) -> std::optional<Event> {
        local.push_back(e.keyCode);
        return std::nullopt;
    });
    // Masks combine with a bitwise or, so one monitor hears both key-downs and modifier changes.
    auto b = platform::events().addGlobalMonitor(eventMask(EventType::keyDown) | eventMask(EventType::flagsChanged),
                                                 [&](const Event& e) { global.push_back(e.keyCode); });
    EXPECT_TRUE(desktop().postEvent(key(keyA)).has_value());
    desktop().postEvent(key(leftCommand, EventType::flagsChanged, modifier::command));
    EXPECT_TRUE(local.empty());
    EXPECT_EQ(global, (std::vector<std::uint16_t>{keyA, leftCommand}));
}

TEST_F(SimEventsTest, ModifierFlagsAndKeyStateFollowTheEvents) {
    auto& events = platform::events();
    // A modifier key sends no key-down or key-up. Its state comes from a flags-changed event: with
    // its flag set the key is down, and with the flag gone, as further below, it is up.
    desktop().postEvent(key(leftCommand, EventType::flagsChanged, modifier::command));
    EXPECT_EQ(events.currentModifierFlags() & modifier::command, modifier::command);
    EXPECT_TRUE(events.keyState(leftCommand));
    desktop().postEvent(key(keyA, EventType::keyDown, modifier::command));
    EXPECT_TRUE(events.keyState(keyA));
    desktop().postEvent(key(keyA, EventType::keyUp, modifier::command));
    desktop().postEvent(key(leftCommand, EventType::flagsChanged, 0));
    EXPECT_FALSE(events.keyState(keyA));
    EXPECT_FALSE(events.keyState(leftCommand));
    EXPECT_EQ(events.currentModifierFlags(), 0u);
    desktop().setKeyRepeat(0.25, 0.03);
    EXPECT_EQ(events.keyRepeatDelay(), 0.25);
    EXPECT_EQ(events.keyRepeatInterval(), 0.03);
}

}  // namespace
}  // namespace norvale::sim
