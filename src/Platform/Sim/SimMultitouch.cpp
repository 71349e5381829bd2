/*
 * Plays frames sent by a test to registered callbacks, as trackpad hardware would. One mutex
 * guards the device map, the queues and the flags, and one condition variable, `changed`, carries
 * every wake-up: new frames, stops and finished deliveries. `sendFrame` queues a frame on a
 * started device, whose thread in `deliver` takes it, drops the lock, calls the callbacks and
 * takes the lock again. Devices are held by shared pointer, because a delivering thread can
 * outlive its entry in the map.
 */
#include "Platform/Sim/SimMultitouch.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace norvale::sim {

struct SimMultitouch::Device {
    std::uint64_t reference = 0;
    std::vector<ContactFrameCallback> callbacks;
    std::deque<std::vector<Contact>> frames;
    bool started = false;
    bool delivering = false;  // a frame is being handed to the callbacks right now
    // Tells an old thread from a new one when a callback stops and restarts its own device: the
    // old thread holds 1, the device now says 2, so the old one ends.
    std::uint64_t run = 0;    // which start the delivering thread belongs to
    int frameNumber = 0;
    std::thread thread;
};

SimMultitouch::SimMultitouch() = default;

// Threads must be joined or detached before their handles go, since destroying a joinable
// `std::thread` ends the process.
SimMultitouch::~SimMultitouch() {
    std::unique_lock lock(mutex);
    for (auto& [reference, device] : devices) stopLocked(*device, lock);
}

// Bytes outside the three copied fields stay zero. `memcpy` is used because a field's offset in a
// byte buffer promises no alignment.
std::vector<std::uint8_t> SimMultitouch::records(const std::vector<Contact>& contacts) {
    std::vector<std::uint8_t> bytes(contacts.size() * kContactRecordSize, 0);
    for (std::size_t index = 0; index < contacts.size(); ++index) {
        std::uint8_t* record = bytes.data() + index * kContactRecordSize;
        std::memcpy(record + kContactStateOffset, &contacts[index].state, sizeof(std::uint32_t));
        std::memcpy(record + kContactXOffset, &contacts[index].x, sizeof(float));
        std::memcpy(record + kContactYOffset, &contacts[index].y, sizeof(float));
    }
    return bytes;
}

bool SimMultitouch::isAvailable() const {
    std::lock_guard lock(mutex);
    return available;
}

bool SimMultitouch::canUnregister() const {
    std::lock_guard lock(mutex);
    return available && removalPresent;
}

// No value means the list call failed; an empty list means it worked and no trackpad is connected.
std::optional<std::vector<MultitouchDevice>> SimMultitouch::createDeviceList() {
    std::lock_guard lock(mutex);
    if (!available || !listAvailable) return std::nullopt;
    std::vector<MultitouchDevice> list;
    for (const auto& [reference, device] : devices) list.push_back(MultitouchDevice{reference});
    return list;
}

void SimMultitouch::registerContactFrameCallback(MultitouchDevice device, ContactFrameCallback callback) {
    std::lock_guard lock(mutex);
    auto found = devices.find(device.reference);
    if (found == devices.end() || !callback) return;
    // A callback registered twice is called twice for each frame.
    found->second->callbacks.push_back(callback);
}

void SimMultitouch::unregisterContactFrameCallback(MultitouchDevice device, ContactFrameCallback callback) {
    std::lock_guard lock(mutex);
    auto found = devices.find(device.reference);
    if (found == devices.end() || !removalPresent) return;
    auto& callbacks = found->second->callbacks;
    // Takes out every registration of the callback. A frame already being delivered works on its
    // own copy of the list, so the callback may still run after this returns.
    callbacks.erase(std::remove(callbacks.begin(), callbacks.end(), callback), callbacks.end());
}

void SimMultitouch::start(MultitouchDevice device, int) {
    std::lock_guard lock(mutex);
    auto found = devices.find(device.reference);
    if (found == devices.end() || found->second->started) return;
    auto& started = found->second;
    started->started = true;
    std::uint64_t run = ++started->run;
    // The lock is still held here, so the new thread waits at the top of `deliver` until its
    // handle is stored.
    started->thread = std::thread([this, started, run] { deliver(started, run); });
}

void SimMultitouch::stop(MultitouchDevice device) {
    std::unique_lock lock(mutex);
    auto found = devices.find(device.reference);
    if (found == devices.end()) return;
    // `stopLocked` lets go of the lock, and `removeDevice` may erase the entry meanwhile; this
    // copy keeps the device alive.
    auto keep = found->second;
    stopLocked(*keep, lock);
}

// Enters and returns with the lock held but releases it in between, so other calls can change the
// state during a stop.
void SimMultitouch::stopLocked(Device& device, std::unique_lock<std::mutex>& lock) {
    if (!device.started) return;
    device.started = false;
    changed.notify_all();
    std::thread thread = std::move(device.thread);
    // The delivering thread needs this mutex to finish its frame; joining it with the lock held
    // would deadlock.
    lock.unlock();
    // A callback that stops its own device cannot wait for its own thread.
    if (thread.joinable()) {
        if (thread.get_id() == std::this_thread::get_id())
            thread.detach();
        else
            thread.join();
    }
    lock.lock();
    // Frames still queued are lost, and the wake-up lets `waitUntilDelivered` see the empty queue.
    device.frames.clear();
    changed.notify_all();
}

// The device's own thread: frames go to the callbacks one at a time, in the order they were sent. The
// lock is not held while a callback runs, so a callback may call back into the framework.
void SimMultitouch::deliver(std::shared_ptr<Device> device, std::uint64_t run) {
    std::unique_lock lock(mutex);
    auto ended = [&] { return !device->started || device->run != run; };
    for (;;) {
        changed.wait(lock, [&] { return ended() || !device->frames.empty(); });
        // Checked before the queue is read, so a stop wins over frames that are still waiting.
        if (ended()) return;
        auto contacts = std::move(device->frames.front());
        device->frames.pop_front();
        // Copied because callbacks may register or unregister others while the lock is free.
        auto callbacks = device->callbacks;
        int frameNumber = ++device->frameNumber;
        // The queue may already be empty while callbacks run; this flag keeps `waitUntilDelivered`
        // from returning too early.
        device->delivering = true;
        lock.unlock();
        auto bytes = records(contacts);
        double timestamp =
            std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        // A frame without contacts is still delivered, with a null pointer and a count of 0. The
        // record bytes live only until the last callback returns.
        for (auto callback : callbacks)
            callback(static_cast<int>(device->reference), bytes.empty() ? nullptr : bytes.data(),
                     static_cast<int>(contacts.size()), timestamp, frameNumber);
        lock.lock();
        device->delivering = false;
        changed.notify_all();
    }
}

void SimMultitouch::setAvailable(bool present) {
    std::lock_guard lock(mutex);
    available = present;
}

void SimMultitouch::setCanUnregister(bool can) {
    std::lock_guard lock(mutex);
    removalPresent = can;
}

void SimMultitouch::setListAvailable(bool present) {
    std::lock_guard lock(mutex);
    listAvailable = present;
}

MultitouchDevice SimMultitouch::addDevice() {
    std::lock_guard lock(mutex);
    auto device = std::make_shared<Device>();
    // References count up from 1 and are not reused, so a removed trackpad's handle never matches
    // a later one.
    device->reference = nextReference++;
    devices.emplace(device->reference, device);
    return MultitouchDevice{device->reference};
}

void SimMultitouch::removeDevice(MultitouchDevice device) {
    std::unique_lock lock(mutex);
    auto found = devices.find(device.reference);
    if (found == devices.end()) return;
    auto removed = found->second;
    // Erased before the stop, so calls that get the lock during the join no longer find the
    // device.
    devices.erase(found);
    stopLocked(*removed, lock);
}

void SimMultitouch::sendFrame(MultitouchDevice device, std::vector<Contact> contacts) {
    std::lock_guard lock(mutex);
    auto found = devices.find(device.reference);
    if (found == devices.end() || !found->second->started) return;
    found->second->frames.push_back(std::move(contacts));
    // Wakes all waiters, because the threads of all devices share the condition and a single
    // wake-up could reach the wrong one.
    changed.notify_all();
}

bool SimMultitouch::waitUntilDelivered(double realLimit) {
    std::unique_lock lock(mutex);
    // Gives false when the limit passes first, and true at once when there are no devices.
    return changed.wait_for(lock, std::chrono::duration<double>(realLimit), [&] {
        return std::all_of(devices.begin(), devices.end(), [](const auto& entry) {
            return entry.second->frames.empty() && !entry.second->delivering;
        });
    });
}

bool SimMultitouch::isStarted(MultitouchDevice device) const {
    std::lock_guard lock(mutex);
    auto found = devices.find(device.reference);
    return found != devices.end() && found->second->started;
}

std::size_t SimMultitouch::callbackCount(MultitouchDevice device) const {
    std::lock_guard lock(mutex);
    auto found = devices.find(device.reference);
    return found == devices.end() ? 0 : found->second->callbacks.size();
}

}  // namespace norvale::sim
