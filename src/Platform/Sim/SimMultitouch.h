#pragma once

// The simulated multitouch framework. Each trackpad that has been started delivers its contact frames
// from a thread of its own, to every callback registered on it, as the real framework does; frames sent
// to a trackpad that is not started are lost. A frame is a list of contacts, laid out in the framework's
// 96-byte records. The framework itself, its optional removal entry point and its device list can each
// be made missing.

#include "Platform/Multitouch.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace norvale::sim {

class SimMultitouch : public Multitouch {
public:
    struct Contact {
        std::uint32_t state = 4;  // 3 and 4 are touching
        float x = 0;
        float y = 0;
    };

    SimMultitouch();
    ~SimMultitouch() override;

    bool isAvailable() const override;
    bool canUnregister() const override;
    std::optional<std::vector<MultitouchDevice>> createDeviceList() override;
    void registerContactFrameCallback(MultitouchDevice device, ContactFrameCallback callback) override;
    void unregisterContactFrameCallback(MultitouchDevice device, ContactFrameCallback callback) override;
    void start(MultitouchDevice device, int mode) override;
    void stop(MultitouchDevice device) override;

    void setAvailable(bool available);
    void setCanUnregister(bool can);
    // false: the device-list call gives nothing.
    void setListAvailable(bool available);

    // A trackpad is connected; the device list holds it from now on.
    MultitouchDevice addDevice();
    // The trackpad goes away: its delivery ends.
    void removeDevice(MultitouchDevice device);
    // The user's fingers: one frame for the trackpad, delivered on its thread when it is started.
    void sendFrame(MultitouchDevice device, std::vector<Contact> contacts);
    // Waits (in real time, up to `realLimit` seconds) until every frame sent so far was delivered or lost.
    bool waitUntilDelivered(double realLimit = 5.0);
    bool isStarted(MultitouchDevice device) const;
    std::size_t callbackCount(MultitouchDevice device) const;

    // The records of a frame, back to back, as the framework hands them to a callback.
    static std::vector<std::uint8_t> records(const std::vector<Contact>& contacts);

private:
    struct Device;

    void deliver(std::shared_ptr<Device> device, std::uint64_t run);
    void stopLocked(Device& device, std::unique_lock<std::mutex>& lock);

    mutable std::mutex mutex;
    std::condition_variable changed;
    bool available = true;
    bool removalPresent = true;
    bool listAvailable = true;
    std::uint64_t nextReference = 1;
    std::map<std::uint64_t, std::shared_ptr<Device>> devices;
};

}  // namespace norvale::sim
