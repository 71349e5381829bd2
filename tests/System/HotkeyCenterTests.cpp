/*
 * Runs a HotkeyCenter against a simulated desktop, from reading the stored shortcuts through
 * registration to the calls made when a key goes down or up. The fixture's started() makes the
 * center with closures that add a line to heard, and drain() lets the main loop run and then
 * empties that list. Stored values, or a key held by another app, must be set up before started(),
 * because the center reads and registers then. Other tests change bindings, pins or suspension and
 * compare the desktop's registrations and the stored values.
 */
#include "System/HotkeyCenter.h"

#include "Platform/DesktopFixture.h"
#include "Platform/KeptValues.h"
#include "System/UserDefaults.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace norvale {
namespace {

using Target = HotkeyCenter::Target;

constexpr std::uint64_t option = Hotkey::option;
constexpr std::uint32_t carbonOption = carbon::optionKey;
constexpr std::uint32_t carbonControlOption = carbon::controlKey | carbon::optionKey;

class HotkeyCenterTest : public sim::DesktopFixture {
protected:
    DefaultsDomain& defaults() { return UserDefaults::app(); }

    // A registry as the program makes one at launch, with its closures writing down what they hear.
    HotkeyCenter& started() {
        center.emplace(defaults(), platform::hotKeys());
        // Both closures are in place before start(), so no shortcut can fire while nothing
        // listens.
        center->onFire = [this](Target target) { heard.push_back("fire " + target.storageName()); };
        center->onRelease = [this](Target target) { heard.push_back("release " + target.storageName()); };
        center->start();
        return *center;
    }

    // Asks the desktop what is registered, not the center, so the tests see what took effect.
    std::vector<HotKeyRegistration> registrations() { return mac.desktop().registeredHotKeys(); }

    bool isRegistered(std::uint16_t keyCode, std::uint32_t carbonModifiers) {
        for (const auto& registration : registrations())
            if (registration.keyCode == keyCode && registration.modifiers == carbonModifiers) return true;
        return false;
    }

    // Events wait on the main loop until it runs. Taking the list by exchange leaves heard empty,
    // so the next drain() shows just what came later.
    std::vector<std::string> drain() {
        loop.runUntilIdle();
        return std::exchange(heard, {});
    }

    // Optional, so a test can fill the user defaults before the center is made.
    std::optional<HotkeyCenter> center;
    std::vector<std::string> heard;
};

TEST_F(HotkeyCenterTest, NothingIsRegisteredBeforeStart) {
    HotkeyCenter registry(defaults(), platform::hotKeys());
    EXPECT_TRUE(registrations().empty());
    EXPECT_FALSE(registry.isRegistered(Target::panel()));
}

TEST_F(HotkeyCenterTest, StartRegistersSixteenShortcutsUnderTheProgramsSignature) {
    started();
    auto list = registrations();
    ASSERT_EQ(list.size(), 16u);
    for (const auto& registration : list) EXPECT_EQ(registration.id.signature, fourCharCode("NVHK"));
    EXPECT_TRUE(isRegistered(49, carbonOption));                       // panel
    EXPECT_TRUE(isRegistered(48, carbonOption | carbon::shiftKey));    // windowsBack
    EXPECT_TRUE(isRegistered(43, carbonControlOption));                // back
    EXPECT_TRUE(isRegistered(25, carbonOption));                       // pin 9
    // Starting again installs nothing new and keeps the same ids.
    auto before = registrations();
    center->start();
    EXPECT_EQ(registrations(), before);
}

// A press only queues work: heard stays empty until drain() runs the loop, and the calls then come
// in the order of the events. Key code 23 is the digit 5, hence pin5.
TEST_F(HotkeyCenterTest, ShortcutsFireOnTheMainLoopInEventOrder) {
    started();
    mac.desktop().pressHotKey(49, carbonOption);
    mac.desktop().pressHotKey(124, carbonControlOption);
    mac.desktop().releaseHotKey(124, carbonControlOption);
    mac.desktop().pressHotKey(23, carbonOption);
    mac.desktop().pressHotKey(48, carbonOption | carbon::shiftKey);
    EXPECT_TRUE(heard.empty()) << "nothing runs inside the system's handler";
    EXPECT_EQ(drain(), (std::vector<std::string>{"fire panel", "fire nextWindow", "release nextWindow", "fire pin5",
                                                 "fire windowsBack"}));
}

// An id that no registration carries, and an event whose id could not be read, are dropped without
// calling either closure.
TEST_F(HotkeyCenterTest, UnknownIdsAndUnreadableEventsAreIgnored) {
    started();
    mac.desktop().postHotKeyEvent(HotKeyEvent{5, EventHotKeyID{fourCharCode("NVHK"), 9999}});
    mac.desktop().postHotKeyEvent(HotKeyEvent{5, std::unexpected(eventParameterNotFoundErr)});
    EXPECT_TRUE(drain().empty());
}

// The other app must hold the keystroke before started(), when registration is tried. One refusal
// costs one shortcut: the other 15 of the 16 still go through.
TEST_F(HotkeyCenterTest, AKeystrokeAnotherAppHoldsIsReportedAsNotRegistered) {
    mac.desktop().holdHotKey(49, carbonOption, "Launcher");
    auto& registry = started();
    EXPECT_FALSE(registry.isRegistered(Target::panel()));
    EXPECT_TRUE(registry.isRegistered(Target::windows()));
    EXPECT_EQ(registrations().size(), 15u);
    mac.desktop().pressHotKey(49, carbonOption);
    EXPECT_TRUE(drain().empty());
}

TEST_F(HotkeyCenterTest, LoadingReadsStoredShortcutsAndThePinSwitch) {
    defaults().set("hotkeys", PlistValue::Dictionary{{"panel", ""}, {"back", "49:524288"}});
    defaults().set("pinHotkeys", false);
    auto& registry = started();
    EXPECT_FALSE(registry.bindings().contains(Target::panel()));
    EXPECT_EQ(registry.bindings().at(Target::back()), (Hotkey{49, option}));
    EXPECT_FALSE(registry.pinsEnabled());
    EXPECT_FALSE(registry.isRegistered(Target::pin(1)));
    EXPECT_EQ(registrations().size(), 6u);  // five settable shortcuts and the twin
}

TEST_F(HotkeyCenterTest, AValueThatIsNotTextCostsOnlyItsOwnShortcutAndIsKeptAside) {
    // The user's panel shortcut is Command-Space; "back" holds a number, "pin7" a name this version
    // doesn't set.
    defaults().set("hotkeys", PlistValue::Dictionary{{"panel", "49:1048576"}, {"back", 42}, {"pin7", "26:1048576"}});
    auto& registry = started();
    EXPECT_EQ(registry.bindings().at(Target::panel()), (Hotkey{49, 1048576}));
    EXPECT_EQ(registry.bindings().at(Target::windows()), (Hotkey{48, option}));
    EXPECT_FALSE(registry.bindings().contains(Target::back())) << "a value that doesn't read gives no shortcut";

    // This first change rewrites the whole dictionary. The 42 under back is replaced by an empty
    // text and kept aside, while pin7 is carried over as it was.
    registry.set(Hotkey{17, Hotkey::control | Hotkey::option}, Target::forward());
    EXPECT_EQ(defaults().value("hotkeys"), PlistValue(PlistValue::Dictionary{
                                               {"panel", "49:1048576"},
                                               {"windows", "48:524288"},
                                               {"previousWindow", "123:786432"},
                                               {"nextWindow", "124:786432"},
                                               {"back", ""},
                                               {"forward", "17:786432"},
                                               {"pin7", "26:1048576"},
                                           }));
    auto kept = testing::keptValues(defaults(), "hotkeys");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept.front().second, PlistValue(PlistValue::Dictionary{{"back", 42}}));

    HotkeyCenter relaunched(defaults(), platform::hotKeys());
    EXPECT_EQ(relaunched.bindings(), registry.bindings());
}

TEST_F(HotkeyCenterTest, AStoredValueThatIsNoDictionaryGivesTheDefaultsAndIsKeptAsideAtTheFirstChange) {
    defaults().set("hotkeys", "49:1048576");
    auto& registry = started();
    EXPECT_EQ(registry.bindings(), HotkeyCenter::bindings(HotkeyCenter::Stored{}));
    // This change is what replaces the lone text with a dictionary of six names, so it is also the
    // moment when the old value has to be kept aside.
    registry.set(std::nullopt, Target::back());
    auto kept = testing::keptValues(defaults(), "hotkeys");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept.front().second, PlistValue("49:1048576"));
    EXPECT_EQ(defaults().dictionary("hotkeys")->size(), 6u);
}

TEST_F(HotkeyCenterTest, SettingTakesTheKeystrokeFromItsOwnerAndStoresAllSix) {
    auto& registry = started();
    EXPECT_FALSE(defaults().has("hotkeys")) << "nothing is written before the first change";
    // Option-Space belongs to panel by default, and set() moves the keystroke instead of sharing
    // it. Panel is then stored as an empty text, so that a relaunch doesn't bring its default
    // back.
    registry.set(Hotkey{49, option}, Target::back());
    EXPECT_FALSE(registry.bindings().contains(Target::panel()));
    EXPECT_EQ(defaults().value("hotkeys"), PlistValue(PlistValue::Dictionary{
                                               {"panel", ""},
                                               {"windows", "48:524288"},
                                               {"previousWindow", "123:786432"},
                                               {"nextWindow", "124:786432"},
                                               {"back", "49:524288"},
                                               {"forward", "47:786432"},
                                           }));
    mac.desktop().pressHotKey(49, carbonOption);
    EXPECT_EQ(drain(), std::vector<std::string>{"fire back"});
    // The former keystroke of back, Control-Option with key code 43, must be given up too.
    EXPECT_FALSE(isRegistered(43, carbonControlOption));

    // A later launch reads the same bindings back.
    HotkeyCenter relaunched(defaults(), platform::hotKeys());
    EXPECT_EQ(relaunched.bindings(), registry.bindings());
}

TEST_F(HotkeyCenterTest, RemovingAShortcutStoresEmptyTextAndUnregistersIt) {
    auto& registry = started();
    // The twin is derived from the windows shortcut, so this one removal takes away two
    // registrations.
    registry.set(std::nullopt, Target::windows());
    EXPECT_EQ(defaults().dictionary("hotkeys")->at("windows"), PlistValue(""));
    EXPECT_FALSE(registry.isRegistered(Target::windows()));
    EXPECT_FALSE(registry.isRegistered(Target::windowsBack())) << "the twin follows the windows shortcut";
}

TEST_F(HotkeyCenterTest, TurningPinsOffStoresTheSwitchAndDropsThePins) {
    auto& registry = started();
    registry.setPinsEnabled(false);
    EXPECT_EQ(defaults().boolean("pinHotkeys"), false);
    // Sixteen less the nine pins leaves the six shortcuts and the twin.
    EXPECT_EQ(registrations().size(), 7u);
}

TEST_F(HotkeyCenterTest, ARecorderThatStopsClearsOnlyItsOwnSuspension) {
    auto& registry = started();
    // Each call to suspend() returns a hold of its own, and the shortcuts stay off as long as one
    // hold remains. Releasing the same hold twice must not count twice, or the first recorder
    // could cancel the hold of the second.
    auto recorder = registry.suspend();
    auto welcomeStep = registry.suspend();
    EXPECT_TRUE(registry.suspended());
    EXPECT_TRUE(registrations().empty());

    recorder.release();
    EXPECT_TRUE(registry.suspended()) << "the other recorder still holds the shortcuts off";
    EXPECT_TRUE(registrations().empty());
    mac.desktop().pressHotKey(49, carbonOption);
    EXPECT_TRUE(drain().empty());

    recorder.release();  // a second stop of the same recorder changes nothing
    EXPECT_TRUE(registry.suspended());

    { auto moved = std::move(welcomeStep); }
    // The block above moved the second hold into a local whose end released it. With both holds
    // gone, the shortcuts are registered again.
    EXPECT_FALSE(registry.suspended());
    EXPECT_EQ(registrations().size(), 16u);
}

TEST_F(HotkeyCenterTest, EveryRebuildHandsOutFreshIds) {
    auto& registry = started();
    auto idsOf = [this] {
        std::set<std::uint32_t> ids;
        for (const auto& registration : registrations()) ids.insert(registration.id.id);
        return ids;
    };
    auto first = idsOf();
    { auto hold = registry.suspend(); }
    // The brief hold unregistered everything and its end registered it again. No id may come back,
    // so that a late event from an earlier registration can't be taken for a new one.
    auto second = idsOf();
    ASSERT_EQ(second.size(), 16u);
    for (auto id : second) EXPECT_FALSE(first.contains(id)) << id;
}

TEST_F(HotkeyCenterTest, TheReleaseOfAKeyWhoseRegistrationWasReplacedIsIgnored) {
    auto& registry = started();
    mac.desktop().pressHotKey(123, carbonControlOption);
    EXPECT_EQ(drain(), std::vector<std::string>{"fire previousWindow"});
    const auto oldID = registrations().front().id;
    // Pins are on already; the call is here to rebuild the registrations, so that oldID, taken
    // just before, belongs to none of them when the event arrives.
    registry.setPinsEnabled(true);
    mac.desktop().postHotKeyEvent(HotKeyEvent{6, oldID});
    EXPECT_TRUE(drain().empty());
}

TEST_F(HotkeyCenterTest, SuspensionObserversHearTheChange) {
    auto& registry = started();
    bool changed = false;
    // The first closure reads suspended() so that the tracking knows what to watch; the second
    // runs when that value changes, here at the call to suspend().
    Tracking watching = track([&] { (void)registry.suspended(); }, [&] { changed = true; });
    auto hold = registry.suspend();
    EXPECT_TRUE(changed);
}

}  // namespace
}  // namespace norvale
