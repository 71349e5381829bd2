#pragma once

// Apple events sent to other processes, and the Automation permission that guards them.

#include "Platform/AEDesc.h"

#include <cstdint>
#include <expected>
#include <string>

namespace norvale {

namespace ae {
inline constexpr FourCharCode directObject = fourCharCode("----");
inline constexpr FourCharCode data = fourCharCode("data");
inline constexpr FourCharCode errorNumber = fourCharCode("errn");
inline constexpr FourCharCode errorString = fourCharCode("errs");
inline constexpr FourCharCode anything = fourCharCode("****");

inline constexpr std::int16_t autoGenerateReturnID = -1;
inline constexpr std::int32_t anyTransactionID = 0;
// Wait for the reply; no other option bits.
inline constexpr std::int32_t waitReply = 3;

// Status codes the system returns.
inline constexpr int noError = 0;
inline constexpr int processNotFound = -600;
inline constexpr int connectionInvalid = -609;
inline constexpr int timedOut = -1712;
inline constexpr int eventNotHandled = -1708;
inline constexpr int noSuchObject = -1728;
inline constexpr int notPermitted = -1743;
inline constexpr int wouldRequireUserConsent = -1744;
}  // namespace ae

// One event: what to do (class and id), to whom (a process id), and its keyword parameters ("----",
// "data", ...).
struct AppleEvent {
    FourCharCode eventClass = 0;
    FourCharCode eventID = 0;
    std::int32_t targetProcess = 0;
    std::int16_t returnID = ae::autoGenerateReturnID;
    std::int32_t transactionID = ae::anyTransactionID;
    AEDesc parameters = AEDesc::record();
};

// A send that got no reply: the system's status code and its localized description.
struct AEError {
    int number = 0;
    std::string description;
    bool operator==(const AEError&) const = default;
};

class AppleEvents {
public:
    virtual ~AppleEvents() = default;

    // Sends `event` and blocks the calling thread until the reply comes or `timeoutSeconds` pass. The
    // reply is a record that may hold "errn", "errs" and "----". A process that has gone, or one that
    // does not answer in time, gives an error instead.
    virtual std::expected<AEDesc, AEError> send(const AppleEvent& event, std::int32_t sendMode, double timeoutSeconds) = 0;

    // Whether this program may send events of the class and id (or "****" for any) to the app with the
    // bundle id: 0 allowed, -1744 not asked yet, -1743 denied, -600 not running, or another status. With
    // `askUserIfNeeded` the system may show its prompt, and the answer given there is returned. Blocks
    // the calling thread, and may do so for a long time.
    virtual int permissionToAutomate(const std::string& bundleIdentifier, FourCharCode eventClass,
                                     FourCharCode eventID, bool askUserIfNeeded) = 0;
};

}  // namespace norvale
