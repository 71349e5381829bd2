#pragma once

// The places the user has had in front, newest first, kept in memory only. Focus changes (an app
// activated, the front app's focused window or title changed, a new front tab seen by the tab store's
// poll) restart a short settle timer, so a quick run of changes records only where the user stopped.
// Back and forward walk the list in bursts: the first step freezes a copy with a cursor, later steps move
// the cursor, and a second after the last step the place reached goes to the top. Main thread only.

#include "Model/Place.h"
#include "Tab/BrowserRegistry.h"
#include "Model/TabStore.h"
#include "Platform/Accessibility.h"
#include "Platform/Subscription.h"
#include "Platform/Workspace.h"
#include "Runtime/MainLoop.h"
#include "Runtime/Observed.h"
#include "Runtime/Task.h"
#include "System/WindowFocus.h"

#include <cstddef>
#include <memory>
#include <string>
#include <optional>
#include <vector>

namespace norvale {

class BackHistory {
public:
    struct Burst {
        std::vector<Place> places;
        std::ptrdiff_t cursor = 0;
    };

    static constexpr double burstPause = 1.0;
    static constexpr double settle = 0.3;
    static constexpr std::size_t limit = 60;
    // A browser asked for its front tab right after activation often has none yet.
    static constexpr double tabRetry = 0.4;

    BackHistory(TabStore& tabStore, const BrowserRegistry& registry);
    BackHistory(const BackHistory&) = delete;
    BackHistory& operator=(const BackHistory&) = delete;

    // Observes the workspace, watches the front app and schedules a first record. Once, at launch.
    void start();

    // Observed. Newest first; index 0 is the place in front as far as the history knows.
    const std::vector<Place>& places() const { return placesField.get(); }
    // The older places that can still be reached: their app runs and their window is still there.
    std::vector<Place> behind() const;
    // Present while the user steps back or forward.
    const std::optional<Burst>& burst() const { return burstState; }

    // Restarts the settle timer; when it fires, the place then in front is recorded.
    void changed();
    Task<void> record();
    // The tab store's poll saw this tab in front: a new front tab of the front browser is a new place.
    void browserTabSeen(const BrowserTab& tab);
    void push(Place place);
    // Gives browser places recorded without their tab the active tab whose title their window title
    // begins with.
    void resolveTabs(const std::vector<BrowserTab>& tabs);
    // +1 goes back to an older place, -1 forward to a newer one.
    void step(int delta);
    // Records the place in front at once when the history does not start with it.
    void noteCurrentIfUnrecorded();
    // Brings the place to the front; false when its app or window is gone.
    Task<bool> restore(Place place);
    // Restores a chosen place and puts it on top, or forgets it when it can't be restored.
    void go(Place place);

    // Decisions.

    // `places` with `place` on top, no other place with its key, and at most `limit` places.
    static std::vector<Place> pushed(std::vector<Place> places, Place place);
    // Gives each tab-less place of a known browser its tab; then keeps only the first place of each key.
    // False when no place got a tab (the list is then unchanged).
    static bool resolved(std::vector<Place>& places, const std::vector<BrowserTab>& tabs,
                         const BrowserRegistry& registry);
    // The burst's list with the place at the cursor moved to the top, stamped `now`.
    static std::vector<Place> endOfBurst(Burst burst, double now);

private:
    void watchFrontApp();
    void extendBurst();
    void endBurst();
    Task<void> stepTo(Place place, std::ptrdiff_t target, int delta);
    Task<void> goTo(Place place);
    void removePlaces(const std::string& key);
    void removeUnreachable();
    // The frontmost app when it is a regular app other than this program.
    std::optional<RunningApplication> recordableFront() const;
    Place placeOf(const RunningApplication& app, const std::optional<WindowFocus::Focused>& focused) const;
    bool isRunning(int pid) const;

    TabStore& tabStore;
    const BrowserRegistry& registry;

    Observed<std::vector<Place>> placesField;
    std::optional<Burst> burstState;
    Timer burstTimer;
    Timer settleTimer;
    std::unique_ptr<Accessibility::Observer> observer;
    std::optional<int> observedPID;
    Subscription activated;
    Subscription terminated;
};

}  // namespace norvale
