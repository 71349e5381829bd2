#pragma once

// The simulated software-update framework. Its feed holds at most one update, which the test publishes.
// A check the user asks for (`checkForUpdates`) shows a found update itself, and its answer (the update,
// or that the program is up to date) goes into the desktop's journal; a scheduled check (run by
// the test, as the framework's timer would) asks the user driver whether to show it; the user's attention
// and the end of the session are the test's to trigger. Every call to the user driver is posted to the
// main loop, as the framework makes them there. The two automatic switches live in the program's own
// defaults, as the framework keeps them.

#include "Foundation/Settings.h"
#include "Platform/Defaults.h"
#include "Platform/UpdateFramework.h"

#include <memory>
#include <mutex>
#include <optional>

namespace norvale::sim {

class SimDesktop;
class SimSystemInfo;

class SimUpdateFramework : public UpdateFramework {
public:
    // The framework's own keys in the program's defaults.
    static constexpr const char* kAutomaticChecksKey = settings::automaticChecks.key;
    static constexpr const char* kAutomaticDownloadsKey = settings::automaticDownloads.key;

    // The framework answers on `desktop`'s journal and names the program as `system` describes its bundle.
    SimUpdateFramework(SimDesktop& desktop, SimSystemInfo& system, DefaultsDomain& programDefaults);

    std::unique_ptr<UpdaterController> makeController(bool startingUpdater,
                                                      UpdateUserDriverDelegate* userDriverDelegate) override;

    // The feed.
    void publish(UpdateItem update);
    void withdraw();
    // `startUpdater` fails with `error` until cleared.
    void setStartFailure(std::optional<UpdateError> error);

    // The framework's timer fires: an update found is offered to the user driver. Nothing happens unless
    // the updater is started and checks automatically.
    void runScheduledCheck(bool immediateFocus);
    // The user looks at the update the framework shows or reminds of.
    void userAttends();
    // The update session ends (installed, skipped, dismissed).
    void finishSession();

    bool isStarted() const;
    int userInitiatedChecks() const;
    // What the user driver answered when asked about gentle reminders at start.
    std::optional<bool> gentleRemindersSupported() const;
    // The update the framework is showing itself, if any.
    std::optional<UpdateItem> shownUpdate() const;

    struct Shared;

private:
    class Controller;

    SimDesktop& desktop;
    SimSystemInfo& system;
    DefaultsDomain& defaults;
    std::shared_ptr<Shared> shared;
};

}  // namespace norvale::sim
