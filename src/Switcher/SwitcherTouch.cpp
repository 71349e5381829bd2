#include "Switcher/SwitcherTouch.h"

#include "Foundation/Settings.h"
#include "Foundation/Url.h"
#include "Platform/Defaults.h"
#include "Platform/Platform.h"
#include "Platform/SystemInfo.h"
#include "Platform/Workspace.h"
#include "Runtime/Localized.h"
#include "Runtime/MainLoop.h"
#include "System/UserDefaults.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string_view>

namespace norvale {

namespace {

constexpr const char* kEnabledKey = settings::switcherSwipe.key;
constexpr const char* kTrackpadSettings = "x-apple.systempreferences:com.apple.Trackpad-Settings.extension";
constexpr const char* kTrackpadDeviceClass = "AppleMultitouchDevice";
// The built-in trackpad's domain first, then the Bluetooth trackpads'.
constexpr std::array<std::string_view, 2> kGestureDomains{"com.apple.AppleMultitouchTrackpad",
                                                          "com.apple.driver.AppleBluetoothMultitouch.trackpad"};

// The contact callback reaches the instance that listens. Set and read on the main loop only: the
// framework's thread only posts work that reads it there.
SwitcherTouch* listening = nullptr;

// The framework's threads (one per trackpad) share it: whether the last frame handed on had three or
// more fingers, so that their lifting is handed on once.
std::atomic<bool> engagedOnTrackpads{false};

// A gesture setting as a number: the largest found in the domains, never below 0. A value of another
// kind counts as not set in its domain.
std::optional<std::int64_t> gestureValue(std::span<const PlistValue::Dictionary> domains, std::string_view key) {
    std::optional<std::int64_t> largest;
    for (const auto& domain : domains) {
        auto value = domain.find(key);
        if (value == domain.end()) continue;
        auto number = SwitcherTouch::gestureNumber(value->second);
        if (!number) continue;
        largest = std::max(largest.value_or(0), std::max<std::int64_t>(*number, 0));
    }
    return largest;
}

template <typename T>
T read(const std::uint8_t* record, std::size_t offset) {
    T value;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

}  // namespace

SwitcherTouch& SwitcherTouch::shared() {
    static SwitcherTouch touch;
    return touch;
}

SwitcherTouch::SwitcherTouch() : isOn(enabled()) {}

// The instance lives as long as the program, and the framework may be gone before it: teardown only lets
// go of its fields, and frames still arriving find no instance to reach.
SwitcherTouch::~SwitcherTouch() {
    if (listening == this) listening = nullptr;
}

bool SwitcherTouch::isStaged() {
    static const bool staged = [] {
        auto arguments = platform::systemInfo().launchArguments();
        return isStaged(arguments);
    }();
    return staged;
}

bool SwitcherTouch::isStaged(std::span<const std::string> arguments) {
    // A measuring run still reads the trackpad, and so does the staged run: only runs that draw views are
    // staged here.
    static constexpr std::array<std::string_view, 2> kStagedFlags{"-render", "-snapshot"};
    return std::ranges::any_of(arguments, [](const std::string& argument) {
        return std::ranges::any_of(kStagedFlags, [&](std::string_view flag) { return argument.starts_with(flag); });
    });
}

bool SwitcherTouch::enabled() {
    return UserDefaults::app().boolean(kEnabledKey).value_or(settings::switcherSwipe.fallback);
}

bool SwitcherTouch::hasSymbols() { return platform::multitouch().isAvailable(); }

SwitcherTouch::Free SwitcherTouch::freeFrom(const GestureSettings& settings) {
    bool dragsWithThree = settings.threeFingerDrag && *settings.threeFingerDrag != 0;
    // A key that is set and reads 0 is a swipe macOS does not use; a key never set frees nothing.
    auto freeCount = [&](const std::optional<std::int64_t>& three,
                         const std::optional<std::int64_t>& four) -> std::optional<int> {
        if (three == 0 && !dragsWithThree) return 3;
        if (four == 0) return 4;
        return std::nullopt;
    };
    return {freeCount(settings.threeFingerSideways, settings.fourFingerSideways),
            freeCount(settings.threeFingerVertical, settings.fourFingerVertical)};
}

std::optional<std::int64_t> SwitcherTouch::gestureNumber(const PlistValue& value) {
    // The system keeps these as numbers, and a switch as a Boolean, which reads as 0 or 1.
    if (auto integer = value.int64()) return *integer;
    if (auto boolean = value.boolean()) return *boolean ? 1 : 0;
    auto real = value.real();
    // A real is cut toward zero, as the system reads it as an integer; one that isn't finite or lies
    // beyond the 64-bit range has no integer value and counts as not set. The bounds are exact doubles:
    // -2^63 is the least integer, 2^63 is one past the largest.
    constexpr double kBelowAll = -9223372036854775808.0;
    constexpr double kPastAll = 9223372036854775808.0;
    if (!real || !std::isfinite(*real) || *real < kBelowAll || *real >= kPastAll) return std::nullopt;
    return static_cast<std::int64_t>(*real);
}

SwitcherTouch::GestureSettings SwitcherTouch::gestureSettings(std::span<const PlistValue::Dictionary> domains) {
    GestureSettings settings;
    settings.threeFingerDrag = gestureValue(domains, "TrackpadThreeFingerDrag");
    settings.threeFingerSideways = gestureValue(domains, "TrackpadThreeFingerHorizSwipeGesture");
    settings.fourFingerSideways = gestureValue(domains, "TrackpadFourFingerHorizSwipeGesture");
    settings.threeFingerVertical = gestureValue(domains, "TrackpadThreeFingerVertSwipeGesture");
    settings.fourFingerVertical = gestureValue(domains, "TrackpadFourFingerVertSwipeGesture");
    return settings;
}

SwitcherTouch::Free SwitcherTouch::readFree() {
    std::vector<PlistValue::Dictionary> domains;
    for (std::string_view name : kGestureDomains) {
        auto domain = platform::defaults().domain(name);
        if (!domain) continue;
        (*domain)->synchronize();
        domains.push_back((*domain)->all());
    }
    return freeFrom(gestureSettings(domains));
}

void SwitcherTouch::openTrackpadSettings() {
    if (isStaged()) return;
    auto address = Url::parse(kTrackpadSettings);
    if (!address) return;
    platform::workspace().open(address->text(), [](std::optional<OpenError>) {});
}

void SwitcherTouch::refresh() {
    Free counts = isStaged() ? Free{} : readFree();
    free.set(counts);
    reader.sideways = counts.sideways;
    reader.vertical = counts.vertical;
    if (isOn.peek() && counts.any() && hasSymbols()) start();
    else stop();
    watch();
}

void SwitcherTouch::setEnabled(bool on) {
    UserDefaults::app().set(kEnabledKey, on);
    isOn.set(on);
    refresh();
}

std::optional<std::string> SwitcherTouch::line() const {
    if (!hasSymbols()) return tr("Not on this Mac: the trackpad can’t be read.",
                                 "Settings › Shortcuts: under the swipe switch, when the Mac gives no trackpad input");
    if (free.get().any()) return std::nullopt;
    return tr("macOS uses these swipes itself. Under More Gestures, set Mission\u00A0Control and Swipe between "
              "spaces to four fingers.",
              "Settings › Shortcuts: under the swipe switch, when macOS keeps every swipe for itself; the names "
              "are those of the Trackpad settings");
}

void SwitcherTouch::start() {
    if (isListening.peek() || !hasSymbols()) return;
    Multitouch& multitouch = platform::multitouch();
    auto found = multitouch.createDeviceList();
    if (!found) return;
    for (MultitouchDevice device : *found) {
        if (device.reference == 0) continue;
        multitouch.registerContactFrameCallback(device, &SwitcherTouch::contact);
        multitouch.start(device, 0);
        devices.push_back(device);
    }
    // A list without a device is let go at once: the next start makes a new one.
    if (devices.empty()) return;
    list = std::move(found);
    listening = this;
    isListening.set(true);
}

void SwitcherTouch::stop() {
    if (!isListening.peek()) return;
    isListening.set(false);
    SwipeReader fresh;
    fresh.sideways = free.peek().sideways;
    fresh.vertical = free.peek().vertical;
    reader = fresh;
    if (hasSymbols()) {
        Multitouch& multitouch = platform::multitouch();
        bool canUnregister = multitouch.canUnregister();
        for (MultitouchDevice device : devices) {
            if (canUnregister) multitouch.unregisterContactFrameCallback(device, &SwitcherTouch::contact);
            multitouch.stop(device);
        }
    }
    devices.clear();
    list.reset();
    if (listening == this) listening = nullptr;
}

void SwitcherTouch::watch() {
    if (watching || isStaged()) return;
    watching = true;
    Workspace& workspace = platform::workspace();
    sleepAndWake.push_back(workspace.observe(WorkspaceEvent::willSleep, [this](const WorkspaceNotification&) { stop(); }));
    sleepAndWake.push_back(workspace.observe(WorkspaceEvent::didWake, [this](const WorkspaceNotification&) {
        stop();
        refresh();
    }));
    port = platform::devices().createNotificationPort();
    if (!port) return;
    // A trackpad that comes or goes changes the device list: listen again on the new one.
    for (auto type : {DeviceNotificationType::firstMatch, DeviceNotificationType::terminate}) {
        port->addMatchingNotification(kTrackpadDeviceClass, type, [this](int count) {
            if (count == 0) return;
            stop();
            refresh();
        });
    }
}

std::optional<SwitcherTouch::Touch> SwitcherTouch::reduce(const void* contacts, int count, std::atomic<bool>& engaged) {
    Touch touch;
    if (contacts && count >= 3) {
        const auto* records = static_cast<const std::uint8_t*>(contacts);
        float sumX = 0, sumY = 0;
        for (int index = 0; index < count; ++index) {
            const std::uint8_t* record = records + static_cast<std::size_t>(index) * kContactRecordSize;
            auto state = read<std::uint32_t>(record, kContactStateOffset);
            if (state != 3 && state != 4) continue;
            ++touch.fingers;
            sumX += read<float>(record, kContactXOffset);
            sumY += read<float>(record, kContactYOffset);
        }
        if (touch.fingers > 2) {
            engaged.store(true);
            touch.x = sumX / static_cast<float>(touch.fingers);
            touch.y = sumY / static_cast<float>(touch.fingers);
            return touch;
        }
    }
    if (engaged.exchange(false)) return Touch{};
    return std::nullopt;
}

int SwitcherTouch::contact(int, const void* contacts, int count, double, int) {
    auto touch = reduce(contacts, count, engagedOnTrackpads);
    if (!touch) return 0;
    MainLoop::current().post([touch = *touch] {
        if (listening) listening->frame(touch.fingers, touch.x, touch.y);
    });
    return 0;
}

void SwitcherTouch::frame(int fingers, float x, float y) {
    // Frames still queued from before a stop belong to a gesture that was dropped.
    if (!isListening.peek()) return;
    for (const SwipeEvent& event : reader.frame(fingers, x, y)) carryOut(event);
}

void SwitcherTouch::carryOut(const SwipeEvent& event) {
    // Read afresh for each event: an `open` earlier in the same frame counts.
    bool open = switcher.isOpen && switcher.isOpen();
    auto call = [](const auto& action, auto... arguments) {
        if (action) action(arguments...);
    };
    switch (event.kind) {
    case SwipeEvent::Kind::step:
        if (open) call(switcher.move, event.amount);
        break;
    case SwipeEvent::Kind::open:
        if (!open) call(switcher.open);
        break;
    case SwipeEvent::Kind::close:
        if (open) call(switcher.end);
        break;
    case SwipeEvent::Kind::choose:
        if (open) call(switcher.confirm);
        break;
    }
}

}  // namespace norvale
