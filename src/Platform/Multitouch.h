#pragma once

// The trackpad's raw contact frames, as the private multitouch framework delivers them: a device list,
// a contact-frame callback registered per device and called on the framework's own thread, and start and
// stop per device. The framework is looked up at run time, so it may be missing altogether.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace norvale {

// One contact record is 96 bytes, records back to back. Only three fields are meant to be read: the
// state (unsigned 32-bit; 3 and 4 mean touching) and the normalised x and y (32-bit floats).
inline constexpr std::size_t kContactRecordSize = 96;
inline constexpr std::size_t kContactStateOffset = 20;
inline constexpr std::size_t kContactXOffset = 32;
inline constexpr std::size_t kContactYOffset = 36;

// (device, contacts (may be null), number of records, timestamp, frame number) -> 0
using ContactFrameCallback = int (*)(int device, const void* contacts, int count, double timestamp, int frame);

// A device reference from the list; 0 stands for a null entry.
struct MultitouchDevice {
    std::uint64_t reference = 0;
    bool operator==(const MultitouchDevice&) const = default;
};

class Multitouch {
public:
    virtual ~Multitouch() = default;

    // The framework and its four required entry points were found.
    virtual bool isAvailable() const = 0;
    // The optional callback-removal entry point was found.
    virtual bool canUnregister() const = 0;

    // Nothing when the framework gives no list.
    virtual std::optional<std::vector<MultitouchDevice>> createDeviceList() = 0;
    virtual void registerContactFrameCallback(MultitouchDevice device, ContactFrameCallback callback) = 0;
    virtual void unregisterContactFrameCallback(MultitouchDevice device, ContactFrameCallback callback) = 0;
    virtual void start(MultitouchDevice device, int mode) = 0;
    virtual void stop(MultitouchDevice device) = 0;
};

}  // namespace norvale
