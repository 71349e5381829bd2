#pragma once

// The software-update framework the program uses: a standard controller that can be started and asked
// to check now, with its automatic check and download switches, and a user-driver delegate through which
// the program decides how an update that was found is shown. The framework calls the delegate on the
// main loop.

#include <expected>
#include <memory>
#include <string>

namespace norvale {

// The info-list keys of the update feed's address and of the key that signs updates.
inline constexpr const char* kUpdateFeedURLKey = "SUUpdateFeed";
inline constexpr const char* kUpdatePublicKeyKey = "SUUpdateSigningKey";

struct UpdateItem {
    std::string displayVersionString;  // "2.4"
    std::string versionString;         // the build, "240"
    bool operator==(const UpdateItem&) const = default;
};

struct UpdateError {
    int code = 0;
    std::string localizedDescription;
    bool operator==(const UpdateError&) const = default;
};

class UpdateUserDriverDelegate {
public:
    virtual ~UpdateUserDriverDelegate() = default;

    virtual bool supportsGentleScheduledUpdateReminders() = 0;
    // Asked for an update found by a scheduled check: should the framework show it itself?
    virtual bool shouldHandleShowingScheduledUpdate(const UpdateItem& update, bool immediateFocus) = 0;
    // The framework is about to show `update` itself (`handleShowingUpdate`) or leave it to the program.
    virtual void willHandleShowingUpdate(bool handleShowingUpdate, const UpdateItem& update) = 0;
    virtual void didReceiveUserAttention(const UpdateItem& update) = 0;
    virtual void willFinishUpdateSession() = 0;
};

class UpdaterController {
public:
    virtual ~UpdaterController() = default;

    virtual std::expected<void, UpdateError> startUpdater() = 0;
    virtual bool isStarted() const = 0;
    // Asks the feed now, on the user's behalf; an update found is shown by the framework.
    virtual void checkForUpdates() = 0;

    virtual bool automaticallyChecksForUpdates() const = 0;
    virtual void setAutomaticallyChecksForUpdates(bool on) = 0;
    virtual bool automaticallyDownloadsUpdates() const = 0;
    virtual void setAutomaticallyDownloadsUpdates(bool on) = 0;
};

class UpdateFramework {
public:
    virtual ~UpdateFramework() = default;

    // The standard controller; the delegate must outlive it.
    virtual std::unique_ptr<UpdaterController> makeController(bool startingUpdater,
                                                              UpdateUserDriverDelegate* userDriverDelegate) = 0;
};

}  // namespace norvale
