/*
 * Checks the trackpad side of the switcher, from the system's gesture settings to the calls a
 * swipe makes. The settings decide which finger counts are free; with a free count, a trackpad and
 * the setting on, SwitcherTouch listens. Raw contact frames are then reduced to a finger count and
 * a mean position, and the main loop turns these into open, move, confirm and end. The first tests
 * call the static functions directly, and the later ones run the whole path on a simulated Mac.
 * There, frames arrive on another thread, so a test has to wait for delivery and then run the loop
 * before it looks at the result.
 */
#include "Switcher/SwitcherTouch.h"

#include "Platform/DesktopFixture.h"
#include "Platform/Sim/SimServices.h"
#include "System/UserDefaults.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <bit>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace norvale {
namespace {

using Free = SwitcherTouch::Free;
using Settings = SwitcherTouch::GestureSettings;
using Touch = SwitcherTouch::Touch;

TEST(SwitcherTouchFree, GestureSettingsLeaveTheseCountsFree) {
    struct Case {
        Settings settings;
        Free free;
    };
    // Free holds the sideways count, then the vertical one. A swipe is free when its setting is 0,
    // and a setting left out is not 0. Three fingers are preferred to four, but three-finger drag
    // takes three fingers away in both directions: with drag on and both sideways settings at 0,
    // the answer is four.
    const std::vector<Case> cases{
        {{}, {}},
        {{.threeFingerSideways = 0}, {3, std::nullopt}},
        {{.threeFingerDrag = 0, .threeFingerSideways = 0, .fourFingerSideways = 0}, {3, std::nullopt}},
        {{.threeFingerDrag = 1, .threeFingerSideways = 0, .fourFingerSideways = 0}, {4, std::nullopt}},
        {{.threeFingerDrag = 1, .threeFingerSideways = 0}, {}},
        {{.threeFingerSideways = 2, .fourFingerSideways = 0}, {4, std::nullopt}},
        {{.threeFingerSideways = 2, .fourFingerSideways = 2}, {}},
        {{.threeFingerVertical = 0}, {std::nullopt, 3}},
        {{.threeFingerDrag = 1, .threeFingerVertical = 0, .fourFingerVertical = 0}, {std::nullopt, 4}},
        {{.threeFingerSideways = 0, .threeFingerVertical = 1, .fourFingerVertical = 0}, {3, 4}},
    };
    for (std::size_t index = 0; index < cases.size(); ++index) {
        // The rows have no names, so the index tells which one failed.
        SCOPED_TRACE(index);
        EXPECT_EQ(SwitcherTouch::freeFrom(cases[index].settings), cases[index].free);
    }
}

TEST(SwitcherTouchStaged, RunsThatDrawViewsAreStaged) {
    using Arguments = std::vector<std::string>;
    // The flag is looked for among the arguments, and here its own value follows it.
    EXPECT_TRUE(SwitcherTouch::isStaged(Arguments{"/Applications/Norvale.app", "-snapshotAll", "out.png"}));
    EXPECT_FALSE(SwitcherTouch::isStaged(Arguments{"norvale", "-try"})) << "the staged run reads its simulated trackpad";
    EXPECT_TRUE(SwitcherTouch::isStaged(Arguments{"norvale", "-render", "folder"}));
    EXPECT_FALSE(SwitcherTouch::isStaged(Arguments{"norvale", "-measure"}));
    EXPECT_FALSE(SwitcherTouch::isStaged(Arguments{"norvale", "--try", "x-try"}));
}

// Contact records written byte by byte, as the framework lays them out: little-endian, 96 bytes each.
class ContactBytes {
public:
    // Returns itself so that a frame can be written as one chain, a record per finger.
    ContactBytes& add(std::uint32_t state, float x, float y) {
        std::size_t start = bytes.size();
        // The filler is not zero, so a read at a wrong place in the record gives an odd value
        // instead of a harmless looking 0.
        bytes.resize(start + 96, 0xEE);
        put(start + 20, state);
        put(start + 32, std::bit_cast<std::uint32_t>(x));
        put(start + 36, std::bit_cast<std::uint32_t>(y));
        return *this;
    }
    // The pointer holds until the next add, which may move the vector's storage.
    const void* data() const { return bytes.data(); }
    int count() const { return static_cast<int>(bytes.size() / 96); }

private:
    // Stores the low byte first whatever the machine's own order: 0x01020304 becomes 04 03 02 01.
    void put(std::size_t at, std::uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8) bytes[at + shift / 8] = static_cast<std::uint8_t>(value >> shift);
    }
    std::vector<std::uint8_t> bytes;
};

TEST(SwitcherTouchContacts, TouchingRecordsGiveTheirCountAndMean) {
    // The one thing reduce remembers between frames: whether three or more fingers were down. The
    // caller owns it.
    std::atomic<bool> engaged{false};
    ContactBytes frame;
    // States 3 and 4 count as touching, 1 and 7 don't. The mean of the three that count is 0.5 on
    // both axes; with the two records at 0.9 it would be 0.66.
    frame.add(4, 0.25f, 0.5f).add(1, 0.9f, 0.9f).add(3, 0.5f, 0.25f).add(7, 0.9f, 0.9f).add(4, 0.75f, 0.75f);
    auto touch = SwitcherTouch::reduce(frame.data(), frame.count(), engaged);
    ASSERT_TRUE(touch);
    EXPECT_EQ(touch->fingers, 3);
    EXPECT_FLOAT_EQ(touch->x, 0.5f);
    EXPECT_FLOAT_EQ(touch->y, 0.5f);
    EXPECT_TRUE(engaged);
}

TEST(SwitcherTouchContacts, FewerThanThreeTouchingHandOnOneLiftAndThenNothing) {
    std::atomic<bool> engaged{false};
    ContactBytes three, fiveWithTwoTouching, two;
    three.add(4, 0.1f, 0.1f).add(4, 0.2f, 0.2f).add(4, 0.3f, 0.3f);
    // Five records, but with states 4, 2, 5, 0 and 3 just two of them touch. The number of records
    // alone must not engage.
    fiveWithTwoTouching.add(4, 0.1f, 0.1f).add(2, 0.2f, 0.2f).add(5, 0.3f, 0.3f).add(0, 0, 0).add(3, 0.4f, 0.4f);
    two.add(4, 0.1f, 0.1f).add(4, 0.2f, 0.2f);

    EXPECT_FALSE(SwitcherTouch::reduce(fiveWithTwoTouching.data(), 5, engaged));
    ASSERT_TRUE(SwitcherTouch::reduce(three.data(), 3, engaged));
    // The first frame below three fingers after an engaged one is handed on as a lift with zero
    // fingers, so that the gesture can end. It also clears engaged, which is why the same frame
    // gives nothing the next time.
    EXPECT_EQ(SwitcherTouch::reduce(fiveWithTwoTouching.data(), 5, engaged), (Touch{0, 0, 0}));
    EXPECT_FALSE(SwitcherTouch::reduce(fiveWithTwoTouching.data(), 5, engaged));
    EXPECT_FALSE(SwitcherTouch::reduce(two.data(), 2, engaged));

    ASSERT_TRUE(SwitcherTouch::reduce(three.data(), 3, engaged));
    // A null pointer or a negative count is read as a frame without fingers, so an engaged gesture
    // still gets its lift. The frame of three in between is needed to engage again.
    EXPECT_EQ(SwitcherTouch::reduce(nullptr, 3, engaged), (Touch{0, 0, 0}));
    ASSERT_TRUE(SwitcherTouch::reduce(three.data(), 3, engaged));
    EXPECT_EQ(SwitcherTouch::reduce(three.data(), -1, engaged), (Touch{0, 0, 0}));
}

// Stands in for the switcher by noting its calls and keeping an open flag, so that the tests can
// compare the order of the calls and SwitcherTouch sees the state they lead to.
class SwitcherTouchTest : public sim::DesktopFixture {
protected:
    SwitcherTouchTest() {
        touch.switcher = {
            .isOpen = [this] { return open; },
            .open = [this] { said("open", true); },
            .move = [this](int cards) { said(fmt::format("move {}", cards), open); },
            .end = [this] { said("end", false); },
            .confirm = [this] { said("confirm", false); },
        };
    }

    // What the switcher was told, and whether it is open afterwards.
    void said(std::string call, bool openAfter) {
        calls.push_back(std::move(call));
        open = openAfter;
    }

    sim::SimServices& services() { return mac.services(); }
    sim::SimMultitouch& multitouch() { return services().multitouch(); }

    // The value's kind is kept, and the tests rely on that: 0, "0", false and 0.75 are read
    // differently. A failed ASSERT_TRUE leaves this helper but not the test that called it.
    void setGesture(std::string_view domain, std::string_view key, PlistValue value) {
        auto opened = services().defaults().domain(domain);
        ASSERT_TRUE(opened);
        (*opened)->set(key, std::move(value));
    }
    // macOS leaves three-finger sideways swipes to the program.
    void freeThreeFingerSideways() {
        setGesture("com.apple.AppleMultitouchTrackpad", "TrackpadThreeFingerHorizSwipeGesture", 0);
    }

    // The fingers on the trackpad, delivered on its thread and handled on the main loop.
    void fingers(MultitouchDevice device, int count, float x, float y) {
        std::vector<sim::SimMultitouch::Contact> contacts;
        // Fingers lie 0.001 apart, which shifts the mean by the same amount in frames with the
        // same count and so doesn't add to the travel. A count of 0 sends an empty frame, which is
        // a lift.
        for (int index = 0; index < count; ++index) contacts.push_back({4, x + index * 0.001f, y});
        multitouch().sendFrame(device, contacts);
        // Waiting comes first: the loop could otherwise go idle before the other thread has handed
        // the frame over, and the test would look too early.
        ASSERT_TRUE(multitouch().waitUntilDelivered());
        loop.runUntilIdle();
    }

    std::vector<std::string> calls;
    bool open = false;
    // Declared last, so it is destroyed first, while calls and open, which its callbacks use,
    // still exist.
    SwitcherTouch touch;
};

TEST_F(SwitcherTouchTest, ReadsTheLargestValueOfTheTwoDomainsAndCountsNonNumbersAsUnset) {
    // The larger value wins, so 2 on one trackpad outweighs 0 on the other and three fingers
    // sideways are taken. The -1 counts as 0, which frees four. The text "0" is no number and
    // counts as unset, so the vertical answer is four as well.
    setGesture("com.apple.AppleMultitouchTrackpad", "TrackpadThreeFingerHorizSwipeGesture", 2);
    setGesture("com.apple.driver.AppleBluetoothMultitouch.trackpad", "TrackpadThreeFingerHorizSwipeGesture", 0);
    setGesture("com.apple.driver.AppleBluetoothMultitouch.trackpad", "TrackpadFourFingerHorizSwipeGesture", -1);
    setGesture("com.apple.AppleMultitouchTrackpad", "TrackpadThreeFingerVertSwipeGesture", "0");
    setGesture("com.apple.AppleMultitouchTrackpad", "TrackpadFourFingerVertSwipeGesture", 0);
    EXPECT_EQ(SwitcherTouch::readFree(), (Free{4, 4}));

    // Three-finger drag is a switch, kept as a Boolean.
    setGesture("com.apple.AppleMultitouchTrackpad", "TrackpadThreeFingerHorizSwipeGesture", 0);
    // Both three-finger sideways values are 0 by now, so it is the drag alone that keeps the
    // answer at four.
    setGesture("com.apple.AppleMultitouchTrackpad", "TrackpadThreeFingerDrag", true);
    EXPECT_EQ(SwitcherTouch::readFree(), (Free{4, 4}));
    setGesture("com.apple.AppleMultitouchTrackpad", "TrackpadThreeFingerDrag", false);
    EXPECT_EQ(SwitcherTouch::readFree(), (Free{3, 4}));
}

TEST_F(SwitcherTouchTest, ARealThatIsNotFiniteOrBeyondTheIntegersReadsAsNotSet) {
    // Three-finger sideways swipes would be free if the key read 0; four-finger ones are.
    setGesture("com.apple.AppleMultitouchTrackpad", "TrackpadFourFingerHorizSwipeGesture", 0);
    // The last value is 2 to the power 63, one more than the largest 64-bit integer. Converting
    // any of these five would be undefined, so the range has to be checked first. Had one of them
    // read as 0, the answer would be three fingers.
    for (double stored : {1e300, -1e300, std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity(), 9223372036854775808.0}) {
        setGesture("com.apple.AppleMultitouchTrackpad", "TrackpadThreeFingerHorizSwipeGesture", stored);
        EXPECT_EQ(SwitcherTouch::readFree(), (Free{4, std::nullopt})) << stored;
    }
    setGesture("com.apple.AppleMultitouchTrackpad", "TrackpadThreeFingerHorizSwipeGesture", 0.75);
    EXPECT_EQ(SwitcherTouch::readFree(), (Free{3, std::nullopt})) << "a real is cut toward zero";
    setGesture("com.apple.AppleMultitouchTrackpad", "TrackpadThreeFingerHorizSwipeGesture", -2.5);
    EXPECT_EQ(SwitcherTouch::readFree(), (Free{3, std::nullopt})) << "below 0 counts as 0";
}

TEST_F(SwitcherTouchTest, TheSettingIsOnUntilWrittenAndTheSwitchStopsAndStartsListening) {
    EXPECT_TRUE(touch.isOn.peek());
    // Connected before refresh, so that listening can start at once when the free counts are read.
    MultitouchDevice trackpad = services().connectTrackpad();
    loop.runUntilIdle();
    freeThreeFingerSideways();
    touch.refresh();
    EXPECT_EQ(touch.free.peek(), (Free{3, std::nullopt}));
    EXPECT_TRUE(touch.isListening.peek());
    EXPECT_TRUE(multitouch().isStarted(trackpad));
    EXPECT_EQ(multitouch().callbackCount(trackpad), 1u);
    // No line is shown while it listens, since there is nothing to explain.
    EXPECT_EQ(touch.line(), std::nullopt);

    touch.setEnabled(false);
    EXPECT_EQ(UserDefaults::app().boolean("switcherSwipe"), false);
    EXPECT_FALSE(touch.isListening.peek());
    EXPECT_FALSE(multitouch().isStarted(trackpad));
    // Stopping has to remove the callback as well as stop the device. One left behind would make
    // the count 2 after the restart below.
    EXPECT_EQ(multitouch().callbackCount(trackpad), 0u);

    touch.setEnabled(true);
    EXPECT_TRUE(touch.isListening.peek());
    EXPECT_EQ(multitouch().callbackCount(trackpad), 1u);
}

TEST_F(SwitcherTouchTest, WithEverySwipeTakenByMacOSItStopsListeningAndSaysWhy) {
    services().connectTrackpad();
    freeThreeFingerSideways();
    touch.refresh();
    ASSERT_TRUE(touch.isListening.peek());
    // The other swipes were never set and so are not free; taking this one back leaves no count at
    // all.
    setGesture("com.apple.AppleMultitouchTrackpad", "TrackpadThreeFingerHorizSwipeGesture", 2);
    touch.refresh();
    EXPECT_FALSE(touch.isListening.peek());
    // The text is compared byte for byte, and the space inside Mission Control is a no-break one.
    EXPECT_EQ(touch.line(), "macOS uses these swipes itself. Under More Gestures, set Mission\u00A0Control and "
                            "Swipe between spaces to four fingers.");
}

TEST_F(SwitcherTouchTest, WithoutTheFrameworkItNeverListens) {
    // Switched off before the first refresh. The trackpad and the free swipe are both there, so
    // the framework is the one thing lacking.
    multitouch().setAvailable(false);
    services().connectTrackpad();
    freeThreeFingerSideways();
    touch.refresh();
    EXPECT_FALSE(touch.isListening.peek());
    EXPECT_EQ(touch.line(), "Not on this Mac: the trackpad can’t be read.");
}

TEST_F(SwitcherTouchTest, SleepStopsListeningAndWakingStartsAgain) {
    MultitouchDevice trackpad = services().connectTrackpad();
    freeThreeFingerSideways();
    touch.refresh();
    ASSERT_TRUE(touch.isListening.peek());

    desktop().sleep();
    // The news of sleep is handled on the main loop, so nothing has changed until the loop has
    // run.
    loop.runUntilIdle();
    EXPECT_FALSE(touch.isListening.peek());
    EXPECT_FALSE(multitouch().isStarted(trackpad));

    // No refresh follows: waking has to start the same trackpad again by itself, with one callback
    // and not a second one beside the first.
    desktop().wake();
    loop.runUntilIdle();
    EXPECT_TRUE(touch.isListening.peek());
    EXPECT_TRUE(multitouch().isStarted(trackpad));
    EXPECT_EQ(multitouch().callbackCount(trackpad), 1u);
}

TEST_F(SwitcherTouchTest, ATrackpadPluggedInIsListenedTo) {
    freeThreeFingerSideways();
    touch.refresh();
    EXPECT_FALSE(touch.isListening.peek());  // no trackpad yet

    // The free count was read earlier, so the arrival of the trackpad is enough to start
    // listening.
    MultitouchDevice trackpad = services().connectTrackpad();
    loop.runUntilIdle();
    EXPECT_TRUE(touch.isListening.peek());
    EXPECT_TRUE(multitouch().isStarted(trackpad));

    MultitouchDevice second = services().connectTrackpad();
    loop.runUntilIdle();
    EXPECT_TRUE(multitouch().isStarted(trackpad));
    EXPECT_TRUE(multitouch().isStarted(second));
    // Taking in the second trackpad must not register the first one twice, or its frames would
    // arrive twice.
    EXPECT_EQ(multitouch().callbackCount(trackpad), 1u);

    // Losing one of two trackpads must not end listening on the other.
    services().removeTrackpad(trackpad);
    loop.runUntilIdle();
    EXPECT_TRUE(touch.isListening.peek());
    EXPECT_TRUE(multitouch().isStarted(second));
}

TEST_F(SwitcherTouchTest, ASwipeOpensStepsAndChoosesOnTheSwitcher) {
    MultitouchDevice trackpad = services().connectTrackpad();
    freeThreeFingerSideways();
    touch.refresh();
    // The landing sets the starting point and makes no call. The 0.22 travelled to the right then
    // gives one open and two steps, while the 0.01 of upward drift does nothing.
    fingers(trackpad, 3, 0.50f, 0.50f);
    fingers(trackpad, 3, 0.56f, 0.51f);
    fingers(trackpad, 3, 0.72f, 0.51f);
    // Two fingers are fewer than three, so this frame is already the lift that confirms. The frame
    // with one finger must not confirm again.
    fingers(trackpad, 2, 0.72f, 0.51f);
    fingers(trackpad, 1, 0.72f, 0.51f);
    EXPECT_EQ(calls, (std::vector<std::string>{"open", "move 1", "move 1", "confirm"}));
}

TEST_F(SwitcherTouchTest, EventsForASwitcherInTheOtherStateDoNothing) {
    MultitouchDevice trackpad = services().connectTrackpad();
    setGesture("com.apple.AppleMultitouchTrackpad", "TrackpadFourFingerVertSwipeGesture", 0);
    touch.refresh();
    // Down while the switcher is closed closes nothing; up while it is open opens nothing.
    fingers(trackpad, 4, 0.50f, 0.50f);
    // y grows upwards, so going from 0.50 to 0.40 is a swipe down.
    fingers(trackpad, 4, 0.50f, 0.40f);
    fingers(trackpad, 0, 0, 0);
    // Set directly, as if the switcher had been opened by other means than a swipe, so that no
    // call is noted.
    open = true;
    fingers(trackpad, 4, 0.50f, 0.50f);
    fingers(trackpad, 4, 0.50f, 0.60f);
    fingers(trackpad, 0, 0, 0);
    EXPECT_TRUE(calls.empty());
    // The same swipe down now finds the switcher open and ends it. The lift after it adds no
    // confirm, as the switcher is closed by then.
    fingers(trackpad, 4, 0.50f, 0.50f);
    fingers(trackpad, 4, 0.50f, 0.40f);
    fingers(trackpad, 0, 0, 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"end"}));
}

TEST_F(SwitcherTouchTest, FramesStillQueuedAtAStopAreDropped) {
    MultitouchDevice trackpad = services().connectTrackpad();
    freeThreeFingerSideways();
    touch.refresh();
    fingers(trackpad, 3, 0.50f, 0.50f);
    // Sent without the fingers helper, which would run the loop. The frame has to be delivered but
    // still unhandled when listening stops.
    multitouch().sendFrame(trackpad, {{4, 0.56f, 0.5f}, {4, 0.56f, 0.5f}, {4, 0.56f, 0.5f}});
    ASSERT_TRUE(multitouch().waitUntilDelivered());
    touch.setEnabled(false);
    loop.runUntilIdle();
    EXPECT_TRUE(calls.empty());

    // The dropped gesture leaves nothing behind: a new one starts from its own landing.
    touch.setEnabled(true);
    fingers(trackpad, 3, 0.56f, 0.50f);
    // From the new landing this is 0.04, too short to open. Counted from the dropped landing at
    // 0.50 it would be 0.10.
    fingers(trackpad, 3, 0.60f, 0.50f);
    EXPECT_TRUE(calls.empty());
    fingers(trackpad, 0, 0, 0);
}

TEST_F(SwitcherTouchTest, OpensTheTrackpadSettings) {
    SwitcherTouch::openTrackpadSettings();
    loop.runUntilIdle();
    std::vector<std::string> opened;
    // The simulated desktop records other kinds of calls too, so these are passed over. Comparing
    // the whole list also shows that the settings are opened once and not twice.
    for (const auto& call : desktop().calls())
        if (call.kind == sim::SimDesktop::CallKind::openURL) opened.push_back(call.name);
    EXPECT_EQ(opened, (std::vector<std::string>{"x-apple.systempreferences:com.apple.Trackpad-Settings.extension"}));
}

}  // namespace
}  // namespace norvale
