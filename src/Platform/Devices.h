#pragma once

// Device arrival and removal, as the I/O registry announces them for a service class
// ("AppleMultitouchDevice"). Notifications come through a port whose handlers run on the main loop.

#include <functional>
#include <memory>
#include <string>

namespace norvale {

enum class DeviceNotificationType {
    firstMatch,  // "IOServiceFirstMatch": a matching device appeared
    terminate,   // "IOServiceTerminate": a matching device went away
};

class DeviceNotificationPort {
public:
    virtual ~DeviceNotificationPort() = default;

    // Arms a notification for devices of `serviceClass`. Devices present already are not reported; the
    // handler later runs on the main loop with the number of devices that came or went. False when the
    // notification could not be added. Notifications end with the port.
    virtual bool addMatchingNotification(const std::string& serviceClass, DeviceNotificationType type,
                                         std::function<void(int count)> handler) = 0;
};

class Devices {
public:
    virtual ~Devices() = default;

    // Nothing when the system gives no port.
    virtual std::unique_ptr<DeviceNotificationPort> createNotificationPort() = 0;
};

}  // namespace norvale
