/*
 * Checks that trackpads connected to and removed from the simulated services reach the callbacks
 * registered on a notification port. Connecting or removing a device only makes a notification
 * pending, and the callback runs when the test loop is run. The tests also close a port while a
 * notification is pending, and switch off one kind of notification or the port itself.
 */
#include "SimServicesFixture.h"

#include <fmt/format.h>

namespace norvale::sim {
namespace {

using SimDevicesTest = SimServicesTest;

TEST_F(SimDevicesTest, TrackpadsComingAndGoingReachTheirNotificationsOnTheMainLoop) {
    auto port = services->devices().createNotificationPort();
    ASSERT_TRUE(port);
    std::vector<std::string> heard;
    ASSERT_TRUE(port->addMatchingNotification(SimServices::kTrackpadServiceClass, DeviceNotificationType::firstMatch,
                                              [&](int count) { heard.push_back(fmt::format("arrived {}", count)); }));
    ASSERT_TRUE(port->addMatchingNotification(SimServices::kTrackpadServiceClass, DeviceNotificationType::terminate,
                                              [&](int count) { heard.push_back(fmt::format("removed {}", count)); }));
    // A callback for another service class on the same port: a trackpad must not set it off.
    ASSERT_TRUE(port->addMatchingNotification("IOUSBHostDevice", DeviceNotificationType::firstMatch,
                                              [&](int) { heard.push_back("usb"); }));

    auto trackpad = services->connectTrackpad();
    EXPECT_TRUE(heard.empty());  // not before the main loop runs
    // Running the loop between the two changes delivers the arrival before the removal happens, so
    // each callback reports a count of 1.
    loop.runUntilIdle();
    services->removeTrackpad(trackpad);
    loop.runUntilIdle();
    EXPECT_EQ(heard, (std::vector<std::string>{"arrived 1", "removed 1"}));
}

TEST_F(SimDevicesTest, AClosedPortHearsNothing) {
    auto port = services->devices().createNotificationPort();
    int heard = 0;
    ASSERT_TRUE(port->addMatchingNotification(SimServices::kTrackpadServiceClass, DeviceNotificationType::firstMatch,
                                              [&](int) { ++heard; }));
    services->connectTrackpad();
    // The port goes after the trackpad connects but before the loop runs, so a notification
    // already under way must be dropped too.
    port.reset();
    loop.runUntilIdle();
    EXPECT_EQ(heard, 0);
}

TEST_F(SimDevicesTest, ThePortOrOneKindOfNotificationCanFail) {
    // Only the removal kind is made to fail: the port still opens and still accepts the arrival
    // kind.
    services->devices().failNotifications(DeviceNotificationType::terminate);
    auto port = services->devices().createNotificationPort();
    ASSERT_TRUE(port);
    EXPECT_TRUE(port->addMatchingNotification(SimServices::kTrackpadServiceClass, DeviceNotificationType::firstMatch,
                                              [](int) {}));
    EXPECT_FALSE(port->addMatchingNotification(SimServices::kTrackpadServiceClass, DeviceNotificationType::terminate,
                                               [](int) {}));
    // Ports are refused from here on, and the caller sees a null pointer.
    services->devices().setPortAvailable(false);
    EXPECT_EQ(services->devices().createNotificationPort(), nullptr);
}

}  // namespace
}  // namespace norvale::sim
