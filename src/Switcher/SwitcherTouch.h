#pragma once

// The window switcher's trackpad input. Contact frames from the multitouch framework are reduced to a
// finger count and a mean position, read by the swipe reader, and its events are carried out on the
// switcher. Which finger counts it listens for follows from the system's trackpad gesture settings: only
// counts macOS leaves free. It follows the user's on/off setting, and stops and starts listening as the
// Mac sleeps and wakes and as trackpads come and go. Main loop only, except the contact callback.

#include "Foundation/PlistValue.h"
#include "Platform/Devices.h"
#include "Platform/Multitouch.h"
#include "Platform/Subscription.h"
#include "Runtime/Observed.h"
#include "Switcher/SwipeReader.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace norvale {

class SwitcherTouch {
public:
    // The finger counts (3 or 4) macOS leaves free for swipes in each direction; absent: none.
    struct Free {
        std::optional<int> sideways;
        std::optional<int> vertical;
        bool any() const { return sideways || vertical; }
        bool operator==(const Free&) const = default;
    };

    // The system's trackpad gesture settings that decide the free counts, each absent when not set.
    struct GestureSettings {
        std::optional<std::int64_t> threeFingerDrag;
        std::optional<std::int64_t> threeFingerSideways;
        std::optional<std::int64_t> fourFingerSideways;
        std::optional<std::int64_t> threeFingerVertical;
        std::optional<std::int64_t> fourFingerVertical;
    };

    // What swipes drive: the window switcher sets these when it is built. Unset, a swipe does nothing.
    struct Switcher {
        std::function<bool()> isOpen;
        // Hides the search panel, then opens the switcher going forward.
        std::function<void()> open;
        // Moves the selection by that many cards, stopping at the first and the last.
        std::function<void(int cards)> move;
        std::function<void()> end;
        // Switches to the picked card's window and ends; nothing without a picked card.
        std::function<void()> confirm;
    };

    // One contact frame as the reader takes it: the touching fingers and their mean position.
    struct Touch {
        int fingers = 0;
        float x = 0;
        float y = 0;
        bool operator==(const Touch&) const = default;
    };

    SwitcherTouch();
    ~SwitcherTouch();
    SwitcherTouch(const SwitcherTouch&) = delete;
    SwitcherTouch& operator=(const SwitcherTouch&) = delete;

    // The run only draws views ("-render", "-snapshot"): no settings read, no observers, nothing opened. The
    // staged run ("-try") is the program on a simulated Mac and reads its simulated trackpad.
    static bool isStaged();
    static bool isStaged(std::span<const std::string> arguments);
    // The user's setting "switcherSwipe"; on when never written.
    static bool enabled();
    // Whether the trackpad can be read on this Mac.
    static bool hasSymbols();
    static Free readFree();
    // The gesture settings the trackpad domains hold, the built-in trackpad's first: for each key the
    // largest number found, never below 0.
    static GestureSettings gestureSettings(std::span<const PlistValue::Dictionary> domains);
    // A stored setting as the integer the system reads: an integer, a Boolean as 0 or 1, a real cut
    // toward zero; none for another kind and for a real that is not finite or beyond the 64-bit range.
    static std::optional<std::int64_t> gestureNumber(const PlistValue& value);
    static Free freeFrom(const GestureSettings& settings);
    // Opens the system's trackpad settings; nothing in a run that only draws views.
    static void openTrackpadSettings();

    // Re-reads the free counts, and starts or stops listening to match them and the user's setting.
    void refresh();
    void setEnabled(bool on);
    // The note under the swipe switch in the settings; none while a count is free.
    std::optional<std::string> line() const;

    // What the contact callback hands the main loop for a frame of `count` records: the touching fingers
    // once three or more touch, a single 0-finger frame when they lift (`engaged` remembers which), and
    // nothing for ordinary pointer use. Any thread.
    static std::optional<Touch> reduce(const void* contacts, int count, std::atomic<bool>& engaged);

    Observed<Free> free;
    Observed<bool> isListening{false};
    Observed<bool> isOn;
    Switcher switcher;

private:
    void start();
    void stop();
    void watch();
    void frame(int fingers, float x, float y);
    void carryOut(const SwipeEvent& event);
    static int contact(int device, const void* contacts, int count, double timestamp, int frameNumber);

    std::optional<std::vector<MultitouchDevice>> list;
    std::vector<MultitouchDevice> devices;
    SwipeReader reader;
    bool watching = false;
    std::vector<Subscription> sleepAndWake;
    std::unique_ptr<DeviceNotificationPort> port;
};

}  // namespace norvale
