/*
 * Plays the part of a software-update framework: it holds a feed, hands out controllers and tells
 * the user driver's delegate about updates. The framework, its controllers and the calls waiting
 * on the main loop meet in one `Shared` state, guarded by its mutex. Checks, the user's attention
 * and the end of a session go through `Shared::toDelegate`, which posts a call that runs later,
 * and only if the same controller is still in use. So a shown update can be read back only after
 * the main loop has run, and a check does nothing until the updater is started.
 */
#include "Platform/Sim/SimUpdateFramework.h"

#include "Platform/Sim/SimDesktop+State.h"
#include "Platform/Sim/SimSystemInfo.h"
#include "Runtime/MainLoop.h"

#include <fmt/format.h>

namespace norvale::sim {

namespace {

// What the framework shows in answer to a check the user asked for: the update it found, or that the
// version running is the newest.
std::string answer(const SimSystemInfo& system, const std::optional<UpdateItem>& found) {
    const std::string name = system.infoText("CFBundleName").value_or("The app");
    const std::string version = system.infoText("CFBundleShortVersionString").value_or("?");
    if (!found) return fmt::format("Update check: {} {} is up to date", name, version);
    return fmt::format("Update check: {} {} is available, this is {}", name, found->displayVersionString, version);
}

}  // namespace

// Owned jointly by the framework and its controllers. Posted calls hold it weakly, so a call still
// waiting when the last owner goes does nothing.
struct SimUpdateFramework::Shared {
    std::mutex mutex;
    std::optional<UpdateItem> feed;
    std::optional<UpdateError> startFailure;
    // Which controller is in use (each new one gets the next number), and its delegate; the delegate is
    // cleared when that controller goes.
    std::uint64_t controller = 0;
    // Only grows, so a number is not used twice, and 0 in `controller` can mean that none is in
    // use.
    std::uint64_t made = 0;
    UpdateUserDriverDelegate* delegate = nullptr;
    bool started = false;
    int userChecks = 0;
    // Empty until a delegate has answered on the main loop; a later controller does not reset it.
    std::optional<bool> gentle;
    std::optional<UpdateItem> session;  // the update of the session under way
    // Empty as well while a session runs whose update the delegate chose to show itself.
    std::optional<UpdateItem> shown;

    // Runs `call` with the delegate on the main loop, if the controller that made it is still there.
    template <typename Call>
    static void toDelegate(const std::shared_ptr<Shared>& shared, Call call) {
        std::uint64_t controller = 0;
        {
            std::lock_guard lock(shared->mutex);
            controller = shared->controller;
        }
        // The number is taken now and compared again when the call runs. If controller 1 posts and
        // controller 2 is made before the loop gets there, 2 differs from 1 and the call is
        // dropped instead of reaching the wrong delegate.
        MainLoop::current().post([weak = std::weak_ptr(shared), controller, call] {
            auto alive = weak.lock();
            if (!alive) return;
            UpdateUserDriverDelegate* delegate = nullptr;
            {
                std::lock_guard lock(alive->mutex);
                if (alive->controller != controller) return;
                delegate = alive->delegate;
            }
            // The mutex must be free here: the calls lock it themselves, and a std::mutex cannot
            // be locked twice by one thread.
            if (delegate) call(*delegate, *alive);
        });
    }
};

class SimUpdateFramework::Controller : public UpdaterController {
public:
    Controller(std::shared_ptr<Shared> shared, SimDesktop& desktop, const SimSystemInfo& system, DefaultsDomain& defaults,
               std::uint64_t number)
        : shared(std::move(shared)), desktop(desktop), system(system), defaults(defaults), number(number) {}
    ~Controller() override {
        std::lock_guard lock(shared->mutex);
        // A replaced controller may go after its successor was made, as when a new one is assigned
        // over the old. Controller 1 then finds 2 in use and must leave the successor's delegate
        // and started state alone.
        if (shared->controller == number) {
            shared->controller = 0;
            shared->delegate = nullptr;
            shared->started = false;
        }
    }

    std::expected<void, UpdateError> startUpdater() override {
        {
            std::lock_guard lock(shared->mutex);
            // Tested before `started`, so a set failure is also returned to a second start of a
            // running updater. It is copied, and so returned again on each try until cleared.
            if (shared->startFailure) return std::unexpected(*shared->startFailure);
            if (shared->started) return {};
            shared->started = true;
        }
        Shared::toDelegate(shared, [](UpdateUserDriverDelegate& delegate, Shared& state) {
            bool gentle = delegate.supportsGentleScheduledUpdateReminders();
            std::lock_guard lock(state.mutex);
            state.gentle = gentle;
        });
        return {};
    }

    bool isStarted() const override {
        std::lock_guard lock(shared->mutex);
        return shared->started;
    }

    void checkForUpdates() override {
        {
            std::lock_guard lock(shared->mutex);
            if (!shared->started) return;
            // Counted at once, while the answer below waits for the main loop.
            ++shared->userChecks;
        }
        // The captured references bind to the desktop and the system information themselves, not
        // to this controller's members.
        Shared::toDelegate(shared, [&desktop = desktop, &system = system](UpdateUserDriverDelegate& delegate, Shared& state) {
            std::optional<UpdateItem> found;
            {
                std::lock_guard lock(state.mutex);
                // The feed is read when the posted call runs, so an update published or withdrawn
                // since the request still counts. With an empty feed the session is emptied too,
                // and a later `finishSession` has nothing to report.
                found = state.feed;
                state.session = found;
                state.shown = found;
            }
            desktop.access()->record.note(answer(system, found));
            // Up to date: the framework says so itself and the session ends.
            if (!found) {
                delegate.willFinishUpdateSession();
                return;
            }
            delegate.willHandleShowingUpdate(true, *found);
        });
    }

    bool automaticallyChecksForUpdates() const override {
        return defaults.boolean(kAutomaticChecksKey).value_or(settings::automaticChecks.fallback);
    }
    void setAutomaticallyChecksForUpdates(bool on) override { defaults.set(kAutomaticChecksKey, on); }
    bool automaticallyDownloadsUpdates() const override {
        return defaults.boolean(kAutomaticDownloadsKey).value_or(settings::automaticDownloads.fallback);
    }
    void setAutomaticallyDownloadsUpdates(bool on) override { defaults.set(kAutomaticDownloadsKey, on); }

private:
    std::shared_ptr<Shared> shared;
    SimDesktop& desktop;
    const SimSystemInfo& system;
    DefaultsDomain& defaults;
    std::uint64_t number;
};

SimUpdateFramework::SimUpdateFramework(SimDesktop& desktop, SimSystemInfo& system, DefaultsDomain& programDefaults)
    : desktop(desktop), system(system), defaults(programDefaults), shared(std::make_shared<Shared>()) {}

// The new controller takes the place of the former one at once, even if that still exists, and has
// to be started anew.
std::unique_ptr<UpdaterController> SimUpdateFramework::makeController(bool startingUpdater,
                                                                      UpdateUserDriverDelegate* userDriverDelegate) {
    std::unique_ptr<Controller> controller;
    {
        std::lock_guard lock(shared->mutex);
        controller = std::make_unique<Controller>(shared, desktop, system, defaults, ++shared->made);
        shared->controller = shared->made;
        shared->delegate = userDriverDelegate;
        shared->started = false;
    }
    // `startUpdater` locks the same mutex, so the block above must have ended. Its error is
    // dropped here; `isStarted` shows whether the start worked.
    if (startingUpdater) (void)controller->startUpdater();
    return controller;
}

void SimUpdateFramework::publish(UpdateItem update) {
    std::lock_guard lock(shared->mutex);
    shared->feed = std::move(update);
}

void SimUpdateFramework::withdraw() {
    std::lock_guard lock(shared->mutex);
    shared->feed.reset();
}

void SimUpdateFramework::setStartFailure(std::optional<UpdateError> error) {
    std::lock_guard lock(shared->mutex);
    shared->startFailure = std::move(error);
}

void SimUpdateFramework::runScheduledCheck(bool immediateFocus) {
    {
        std::lock_guard lock(shared->mutex);
        if (!shared->started || !shared->feed) return;
    }
    if (!defaults.boolean(kAutomaticChecksKey).value_or(settings::automaticChecks.fallback)) return;
    Shared::toDelegate(shared, [immediateFocus](UpdateUserDriverDelegate& delegate, Shared& state) {
        std::optional<UpdateItem> found;
        {
            std::lock_guard lock(state.mutex);
            found = state.feed;
        }
        // The update may have been withdrawn between the check above and this call, and then the
        // delegate is not asked.
        if (!found) return;
        bool frameworkShows = delegate.shouldHandleShowingScheduledUpdate(*found, immediateFocus);
        {
            std::lock_guard lock(state.mutex);
            state.session = found;
            // The session holds the update whoever shows it, so that attention and the end of the
            // session can be reported in both cases.
            state.shown = frameworkShows ? found : std::nullopt;
        }
        delegate.willHandleShowingUpdate(frameworkShows, *found);
    });
}

void SimUpdateFramework::userAttends() {
    Shared::toDelegate(shared, [](UpdateUserDriverDelegate& delegate, Shared& state) {
        std::optional<UpdateItem> session;
        {
            std::lock_guard lock(state.mutex);
            session = state.session;
        }
        if (session) delegate.didReceiveUserAttention(*session);
    });
}

void SimUpdateFramework::finishSession() {
    Shared::toDelegate(shared, [](UpdateUserDriverDelegate& delegate, Shared& state) {
        {
            std::lock_guard lock(state.mutex);
            // Without a session the delegate hears nothing, so finishing twice reports one end.
            // The state is cleared before the delegate is called, which then no longer finds a
            // shown update.
            if (!state.session) return;
            state.session.reset();
            state.shown.reset();
        }
        delegate.willFinishUpdateSession();
    });
}

bool SimUpdateFramework::isStarted() const {
    std::lock_guard lock(shared->mutex);
    return shared->started;
}

int SimUpdateFramework::userInitiatedChecks() const {
    std::lock_guard lock(shared->mutex);
    return shared->userChecks;
}

std::optional<bool> SimUpdateFramework::gentleRemindersSupported() const {
    std::lock_guard lock(shared->mutex);
    return shared->gentle;
}

std::optional<UpdateItem> SimUpdateFramework::shownUpdate() const {
    std::lock_guard lock(shared->mutex);
    return shared->shown;
}

}  // namespace norvale::sim
