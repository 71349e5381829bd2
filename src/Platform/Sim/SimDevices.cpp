/*
 * Hands out notification ports and turns simulated device arrivals and removals into calls to the
 * handlers armed on them. A port shares ownership of its registration list while `SimDevices`
 * keeps only a weak pointer to it, so destroying the port ends its notifications.
 */
#include "Platform/Sim/SimDevices.h"

#include "Runtime/MainLoop.h"

#include <algorithm>

namespace norvale::sim {

class SimDevices::Port : public DeviceNotificationPort {
public:
    // The port keeps a plain reference to `devices` for its mutex and failure set, so the
    // `SimDevices` must outlive it.
    Port(SimDevices& devices, std::shared_ptr<std::vector<Registration>> registrations)
        : devices(devices), registrations(std::move(registrations)) {}

    bool addMatchingNotification(const std::string& serviceClass, DeviceNotificationType type,
                                 std::function<void(int)> handler) override {
        std::lock_guard lock(devices.mutex);
        // The failure set is read only when arming, so notifications armed before
        // `failNotifications` go on working.
        if (devices.failing.contains(type) || !handler) return false;
        registrations->push_back(Registration{serviceClass, type, std::move(handler)});
        return true;
    }

private:
    SimDevices& devices;
    std::shared_ptr<std::vector<Registration>> registrations;
};

std::unique_ptr<DeviceNotificationPort> SimDevices::createNotificationPort() {
    std::lock_guard lock(mutex);
    if (!portAvailable) return nullptr;
    auto registrations = std::make_shared<std::vector<Registration>>();
    // Lists of closed ports are dropped here, when the next port is made; until then `announce`
    // skips them.
    std::erase_if(ports, [](const auto& port) { return port.expired(); });
    ports.push_back(registrations);
    return std::make_unique<Port>(*this, std::move(registrations));
}

void SimDevices::setPortAvailable(bool available) {
    std::lock_guard lock(mutex);
    portAvailable = available;
}

void SimDevices::failNotifications(DeviceNotificationType type) {
    std::lock_guard lock(mutex);
    failing.insert(type);
}

void SimDevices::deviceArrived(const std::string& serviceClass) { announce(serviceClass, DeviceNotificationType::firstMatch); }

void SimDevices::deviceRemoved(const std::string& serviceClass) { announce(serviceClass, DeviceNotificationType::terminate); }

// Each handler runs on the main loop, and only while its port is still open then.
void SimDevices::announce(const std::string& serviceClass, DeviceNotificationType type) {
    std::lock_guard lock(mutex);
    for (const auto& weakPort : ports) {
        auto port = weakPort.lock();
        if (!port) continue;
        for (std::size_t index = 0; index < port->size(); ++index) {
            const auto& registration = (*port)[index];
            if (registration.serviceClass != serviceClass || registration.type != type) continue;
            // The task holds a weak pointer, so waiting in the loop does not keep a closed port
            // alive. It carries an index because a later `push_back` may move the registrations in
            // memory; entries are only appended, so the index still names the same one.
            MainLoop::current().post([weak = std::weak_ptr(port), index] {
                auto open = weak.lock();
                if (open && index < open->size()) (*open)[index].handler(1);
            });
        }
    }
}

}  // namespace norvale::sim
