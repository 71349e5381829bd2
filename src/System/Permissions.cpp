#include "System/Permissions.h"

#include "Platform/Accessibility.h"
#include "Platform/AppleEvents.h"
#include "Platform/Platform.h"
#include "Platform/Workspace.h"
#include "System/CheckRun.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace norvale {

// The probe's job and the store agree here on who hands the answer over. While `awaited`, a race waits
// for this probe; a race decided by its time-out clears it, and the probe then ends without touching the
// store or the loop.
struct Permissions::Check {
    std::mutex mutex;
    bool awaited = true;
    bool ended = false;
};

Permissions::Permissions(BrowserRegistry& registry, std::function<bool()> screenCaptureAllowed)
    : registry(registry),
      screenCaptureAllowed(std::move(screenCaptureAllowed)),
      accessibilityField(platform::accessibility().isProcessTrusted()),
      screenRecordingField(this->screenCaptureAllowed()) {}

Permissions::Automation Permissions::automationFor(int status) {
    switch (status) {
    case ae::noError: return Automation::allowed;
    case ae::wouldRequireUserConsent: return Automation::notAsked;
    case ae::notPermitted: return Automation::denied;
    case ae::processNotFound: return Automation::notRunning;
    default: return Automation::unknown;
    }
}

double Permissions::cacheLimit(Automation state) {
    return state == Automation::unresponsive ? kUnresponsiveCacheAge : kCacheAge;
}

bool Permissions::needsAttention(bool accessibility, const AutomationStates& automation) {
    if (!accessibility) return true;
    return std::ranges::any_of(automation, [](const auto& entry) {
        return entry.second == Automation::denied || entry.second == Automation::notAsked;
    });
}

Permissions::Automation Permissions::check(const std::string& bundleID, bool ask) {
    // No app can be addressed without an identifier.
    if (bundleID.empty()) return Automation::unknown;
    return automationFor(platform::appleEvents().permissionToAutomate(bundleID, ae::anything, ae::anything, ask));
}

Task<Permissions::Automation> Permissions::state(BrowserKind kind) {
    if (!kind.usesAppleScript()) co_return Automation::unknown;

    auto running = platform::workspace().runningApplications(kind.bundleID);
    std::erase_if(running, [](const RunningApplication& app) { return app.terminated; });
    if (running.empty()) co_return Automation::notRunning;

    if (auto kept = cache.find(kind.bundleID); kept != cache.end()) {
        double age = MainLoop::current().uptime() - kept->second.at;
        if (age < cacheLimit(kept->second.state)) co_return kept->second.state;
    }

    Future<Automation> answer = race(kind.bundleID);
    co_return co_await answer;
}

Future<Permissions::Automation> Permissions::race(const std::string& bundleID) {
    if (auto running = races.find(bundleID); running != races.end()) return running->second.answer;

    Race& started = races[bundleID];
    // The system measures its wait on the continuous clock: a sleep in between counts.
    started.timeout = MainLoop::current().afterContinuous(kProbeTimeout, [this, bundleID] { timedOut(bundleID); });
    Future<Automation> answer = started.answer;
    startCheck(bundleID);
    return answer;
}

void Permissions::startCheck(const std::string& bundleID) {
    MainLoop& loop = MainLoop::current();
    if (auto kept = checks.find(bundleID); kept != checks.end()) {
        Check& earlier = *kept->second;
        std::lock_guard lock(earlier.mutex);
        if (!earlier.ended) {
            // The probe that lost an earlier race still blocks: this race waits for it too.
            earlier.awaited = true;
            return;
        }
    }

    auto probe = std::make_shared<Check>();
    checks.insert_or_assign(bundleID, probe);
    dispatch(queues::automationProbes, [this, probe, bundleID, &loop] {
        Automation answer = check(bundleID, false);
        bool deliver;
        {
            std::lock_guard lock(probe->mutex);
            probe->ended = true;
            deliver = std::exchange(probe->awaited, false);
        }
        if (!deliver) return;
        loop.post([this, bundleID, answer] { checkEnded(bundleID, answer); });
    });
}

void Permissions::checkEnded(const std::string& bundleID, Automation answer) {
    checks.erase(bundleID);
    if (races.contains(bundleID)) finish(bundleID, answer);
}

void Permissions::timedOut(const std::string& bundleID) {
    if (auto kept = checks.find(bundleID); kept != checks.end()) {
        // Nothing waits for the probe's answer any more; it blocks on until the system answers.
        std::lock_guard lock(kept->second->mutex);
        kept->second->awaited = false;
    }
    finish(bundleID, Automation::unresponsive);
}

void Permissions::finish(const std::string& bundleID, Automation answer) {
    auto decided = races.find(bundleID);
    if (decided == races.end()) return;
    Future<Automation> waiting = decided->second.answer;
    races.erase(decided);
    cache.insert_or_assign(bundleID, Cached{answer, MainLoop::current().uptime()});
    waiting.resolve(answer);
}

void Permissions::update() {
    accessibilityField.set(platform::accessibility().isProcessTrusted());
    screenRecordingField.set(screenCaptureAllowed());
    for (const BrowserKind& kind : registry.all()) {
        if (kind.usesAppleScript()) spawn(record(kind));
    }
}

Task<void> Permissions::record(BrowserKind kind) {
    Automation answer = co_await state(kind);
    AutomationStates next = automationField.peek();
    next.insert_or_assign(kind.bundleID, answer);
    automationField.set(std::move(next));
}

void Permissions::watch(bool on) {
    if (!on) {
        watchers = std::max(0, watchers - 1);
        if (watchers == 0) timer.cancel();
        return;
    }
    ++watchers;
    update();
    // A new screen replaces the timer rather than adding one: one tick a second however many watch.
    timer = MainLoop::current().every(kWatchInterval, 0, [this] { update(); });
}

void Permissions::ask(BrowserKind kind) { spawn(askInBackground(std::move(kind.bundleID))); }

Task<void> Permissions::askInBackground(std::string bundleID) {
    Automation answer = co_await detached(queues::automationPrompts, check, bundleID, true);
    // Kept as a fresh probe result too, so that the next update doesn't bring back the state from before
    // the user answered.
    cache.insert_or_assign(bundleID, Cached{answer, MainLoop::current().uptime()});
    automationField.mutate([&](AutomationStates& states) { states.insert_or_assign(bundleID, answer); });
}

}  // namespace norvale
