#pragma once

// What the program knows of the three kinds of consent macOS asks for: Accessibility (to read and raise
// other apps' windows), Screen Recording (for window pictures) and Automation for each browser driven by
// Apple events. The settings and welcome windows, the browser setup rows, the tab store and the
// diagnostic report read it; start-up asks it whether the user has to be sent to the Permissions page.
//
// Probing Automation blocks while the system asks the browser, and hangs when the browser doesn't
// answer. So each probe runs on the probes' own queue (never on a pool shared with other work, which a few
// hung browsers would starve), it is raced against a 3-second time-out on the continuous clock, and its
// answer is kept for 2 seconds, or for 120 seconds when the browser didn't answer. A browser has at most
// one probe in flight: a caller that comes while one runs waits for it, and a probe that lost its race
// keeps running, so that the next race for that browser waits for the same probe instead of starting
// another.

#include "Tab/BrowserKind.h"
#include "Tab/BrowserRegistry.h"
#include "Runtime/MainLoop.h"
#include "Runtime/Observed.h"
#include "Runtime/Task.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace norvale {

class Permissions {
public:
    // A browser's Automation state.
    enum class Automation { allowed, denied, notAsked, notRunning, unknown, unresponsive };
    using AutomationStates = std::map<std::string, Automation, std::less<>>;

    static constexpr double kProbeTimeout = 3.0;
    static constexpr double kCacheAge = 2.0;
    // A browser that didn't answer is left alone for a while: the tab store skips it meanwhile.
    static constexpr double kUnresponsiveCacheAge = 120.0;
    static constexpr double kWatchInterval = 1.0;

    // `screenCaptureAllowed` tells whether window pictures may be taken; it is asked again at each update.
    Permissions(BrowserRegistry& registry, std::function<bool()> screenCaptureAllowed);
    Permissions(const Permissions&) = delete;
    Permissions& operator=(const Permissions&) = delete;

    // Observed. The process is trusted for Accessibility.
    bool accessibility() const { return accessibilityField.get(); }
    // Observed. Window pictures may be taken.
    bool screenRecording() const { return screenRecordingField.get(); }
    // Observed. The last known state of each Apple-event browser; an entry, once there, stays.
    const AutomationStates& automation() const { return automationField.get(); }
    // Something the user has to grant. Observed through the fields it reads.
    bool needsAttention() const { return needsAttention(accessibility(), automation()); }

    // Asks the system whether the program may automate the app (with `ask`, the system may show its
    // prompt and the answer given there counts). Blocks, possibly for ever; any thread.
    static Automation check(const std::string& bundleID, bool ask);

    // The browser's state, probing when the kept answer is too old.
    Task<Automation> state(BrowserKind kind);
    // Reads Accessibility and Screen Recording at once and starts one probe task per Apple-event browser
    // of the catalogue; returns at once.
    void update();
    // A screen that shows permission states turns this on while it is on screen and off when it leaves.
    // Each on is matched by an off: `update` runs every second while any screen still watches.
    void watch(bool on);
    // Asks the system for the browser's Automation consent (its prompt may appear) and keeps the answer.
    void ask(BrowserKind kind);

    // Decisions, kept apart from the probes so they can be checked on their own.

    // The system's answer to the Automation probe: 0 allowed, -1744 not asked, -1743 denied, -600 not
    // running; anything else tells nothing.
    static Automation automationFor(int status);
    // How long a probe's answer is kept.
    static double cacheLimit(Automation state);
    // Missing Accessibility, or a browser denied or not asked yet. Screen Recording never counts, nor a
    // browser that isn't running, didn't answer or answered nothing useful.
    static bool needsAttention(bool accessibility, const AutomationStates& automation);

private:
    struct Cached {
        Automation state = Automation::unknown;
        double at = 0;  // uptime
    };
    // One blocking probe, shared between its job and the store.
    struct Check;
    // A race between a probe and the time-out; every caller meanwhile waits for its answer.
    struct Race {
        Future<Automation> answer;
        Timer timeout;
    };

    Future<Automation> race(const std::string& bundleID);
    // Hands the race a probe: the one still running for the browser, or a new one.
    void startCheck(const std::string& bundleID);
    void checkEnded(const std::string& bundleID, Automation answer);
    void timedOut(const std::string& bundleID);
    void finish(const std::string& bundleID, Automation answer);
    Task<void> record(BrowserKind kind);
    Task<void> askInBackground(std::string bundleID);

    BrowserRegistry& registry;
    std::function<bool()> screenCaptureAllowed;
    Observed<bool> accessibilityField;
    Observed<bool> screenRecordingField;
    Observed<AutomationStates> automationField;
    std::map<std::string, Cached, std::less<>> cache;
    std::map<std::string, Race, std::less<>> races;
    std::map<std::string, std::shared_ptr<Check>, std::less<>> checks;
    int watchers = 0;
    Timer timer;
};

}  // namespace norvale
