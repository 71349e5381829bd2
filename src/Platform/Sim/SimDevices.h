#pragma once

// Simulated device notifications. The test says a device of a service class came or went; every armed
// notification of that class and kind hears it on the main loop. The port itself, and each kind of
// notification, can be made to fail.

#include "Platform/Devices.h"

#include <mutex>
#include <set>
#include <vector>

namespace norvale::sim {

class SimDevices : public Devices {
public:
    std::unique_ptr<DeviceNotificationPort> createNotificationPort() override;

    void setPortAvailable(bool available);
    void failNotifications(DeviceNotificationType type);

    void deviceArrived(const std::string& serviceClass);
    void deviceRemoved(const std::string& serviceClass);

    struct Registration {
        std::string serviceClass;
        DeviceNotificationType type;
        std::function<void(int)> handler;
    };

private:
    class Port;
    void announce(const std::string& serviceClass, DeviceNotificationType type);

    std::mutex mutex;
    bool portAvailable = true;
    std::set<DeviceNotificationType> failing;
    std::vector<std::weak_ptr<std::vector<Registration>>> ports;
};

}  // namespace norvale::sim
