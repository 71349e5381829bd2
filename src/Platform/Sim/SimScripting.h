#pragma once

// Apple events and AppleScript on the simulated Mac. Scriptable processes register here: a raw-event
// handler per pid, a script handler per bundle identifier (AppleScript texts are routed by their
// `tell application id "..."` line, as the system routes the events a script sends). Each process can be
// slow, hang, quit in the middle of a call or refuse automation.
//
// Delays are virtual: a call whose process takes longer than the caller's time-out (or the script's
// "with timeout of N seconds", 120 s when it has none), or hangs, fails with the time-out error, and one
// within it answers. Run by a test loop's background, the call takes its delay, or the whole time-out, of
// the loop's virtual time; any other caller has the answer at once. Only a `realDelay` makes a call take
// real time, so that a test can watch two queues overlap or not.
//
// The simulated browsers attach themselves here too: the desktop tells one listener of tab strips
// pressed through accessibility and of URLs opened in an app, and this registry hands each to the
// browser that owns the window or the bundle.

#include "Platform/AppleEvents.h"
#include "Platform/AppleScript.h"
#include "Platform/Platform.h"
#include "Runtime/Hold.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace norvale::sim {

class SimDesktop;
class SimBrowser;
class ScriptText;

class SimScripting : public AppleEvents, public AppleScript {
public:
    // Gives the reply record ("errn", "errs", "----") to an event. Called on the sending thread.
    using EventHandler = std::function<AEDesc(const AppleEvent& event)>;
    // Runs a script addressed to the app, given its parsed text.
    using ScriptHandler = std::function<std::expected<AEDesc, ScriptError>(const ScriptText& text)>;

    struct Behaviour {
        double delay = 0;          // virtual seconds each call takes
        bool hangs = false;        // never answers
        bool quitsMidCall = false; // the next call makes the process quit before it answers
        double realDelay = 0;      // real seconds each call takes (queue-overlap tests only)
    };

    // One call received, with real times of its start and end.
    struct Received {
        int pid = 0;
        std::optional<AppleEvent> event;  // a raw event
        std::string script;               // or the source of a script run
        double startedAt = 0;             // real seconds on a steady clock
        double endedAt = 0;
    };

    explicit SimScripting(SimDesktop& desktop);
    ~SimScripting() override;
    SimScripting(const SimScripting&) = delete;
    SimScripting& operator=(const SimScripting&) = delete;

    // Sets `appleEvents` and `appleScript` in the registry.
    void fill(Platform& platform);

    void setEventHandler(int pid, EventHandler handler);
    void setScriptHandler(std::string bundleIdentifier, ScriptHandler handler);
    void setBehaviour(int pid, Behaviour behaviour);
    Behaviour behaviour(int pid) const;

    // Automation permission as the system keeps it per target app: 0 allowed (the default), -1744 not
    // asked, -1743 denied, or another status. Asking while not asked shows the prompt, and the state
    // becomes `answer`. Events and scripts to a denied app fail with -1743 before the app sees them; one
    // to an app not yet asked shows the prompt first.
    void setAutomation(const std::string& bundleIdentifier, int status, int answer = ae::noError);
    int automation(const std::string& bundleIdentifier) const;
    int automationPrompts(const std::string& bundleIdentifier) const;
    // Probes of the app block until released (or until this registry goes). A probe run by a test loop's
    // background parks instead, so the hang costs the test virtual time only.
    void setAutomationHangs(const std::string& bundleIdentifier, bool hangs);
    void releaseHungProbes();
    int hungProbes() const;

    // Scripts made and compiled so far; making fails while `setMakingFails(true)`.
    int scriptsMade() const;
    int scriptsCompiled() const;
    void setMakingFails(bool fails);

    std::vector<Received> received() const;
    void clearReceived();

    // The browsers on the desktop, for the desktop's notifications.
    void attach(SimBrowser& browser);
    void detach(SimBrowser& browser);

    SimDesktop& desktop() { return desk; }

    // AppleEvents
    std::expected<AEDesc, AEError> send(const AppleEvent& event, std::int32_t sendMode, double timeoutSeconds) override;
    int permissionToAutomate(const std::string& bundleIdentifier, FourCharCode eventClass, FourCharCode eventID,
                             bool askUserIfNeeded) override;

    // AppleScript
    std::unique_ptr<Script> make(const std::string& source) override;

    // Runs a compiled script's text: the engine behind the script objects.
    std::expected<AEDesc, ScriptError> runScript(const std::string& source, const ScriptText& text);
    void noteCompiled();

private:
    struct Automation {
        int status = ae::noError;
        int answer = ae::noError;
        int prompts = 0;
        bool hangs = false;
    };

    // Process-level failures common to events and scripts, the system's refusal of automation among
    // them; none when the call goes through.
    std::optional<int> interrupt(int pid, double timeout);
    // The state once the user answered the prompt a target not yet asked brings up. Called under `mutex`.
    static int settle(Automation& automation);
    int pidOf(const std::string& bundleIdentifier) const;
    SimBrowser* browserFor(int pid) const;
    double clockNow() const;
    void record(Received call);
    // The time a slow or hung app takes; the registry's end lets every such call go on.
    void take(double seconds);

    SimDesktop& desk;
    mutable std::mutex mutex;
    std::condition_variable callEnded;
    Hold probeRelease;
    Hold slowCalls;
    std::map<int, EventHandler> eventHandlers;
    std::map<std::string, ScriptHandler> scriptHandlers;
    std::map<int, Behaviour> behaviours;
    std::map<std::string, Automation> automations;
    std::vector<SimBrowser*> browsers;
    std::vector<Received> calls;
    int made = 0;
    int compiledCount = 0;
    bool makingFails = false;
    int probesHung = 0;
    int callsTakingTime = 0;
};

}  // namespace norvale::sim
