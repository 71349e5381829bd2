/*
 * Routes raw events and scripts to the handlers registered for their target, after any failure the
 * target is set up to show. `send`, and `runScript` once it has a handler, go through `interrupt`,
 * which looks for a running app, settles its automation permission and then applies its behaviour.
 * Successes and failures alike are recorded when the call ends. Script objects call back into the
 * registry to run, so they must not outlive it. One mutex guards the maps, counters and call list,
 * and it is let go before a handler runs, the desktop is called or a call waits.
 */
#include "Platform/Sim/SimScripting.h"

#include "Platform/Sim/ScriptText.h"
#include "Platform/Sim/SimBrowser.h"
#include "Platform/Sim/SimDesktop.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace norvale::sim {

namespace {

// AppleScript's own wait for a reply when a script sets none.
constexpr double defaultScriptTimeout = 120;

// The system describes a failed send by its status only.
std::string statusDescription(int status) {
    return fmt::format("The operation couldn\u2019t be completed. (OSStatus error {}.)", status);
}

// An app-level error is a reply, not a failed send: `send` hands this record back as its value, so
// the sender has to look for the error number inside.
AEDesc errorReply(int number) { return reply::record({{ae::errorNumber, AEDesc::int32(number)}}); }

std::string notAuthorized(const std::string& name) { return fmt::format("Not authorized to send Apple events to {}.", name); }

// One script text, parsed on demand. `text` stays empty until a parse succeeds and is then kept
// for later runs.
class SimScript : public AppleScript::Script {
public:
    SimScript(SimScripting& engine, std::string source) : engine(engine), source(std::move(source)) {}

    bool isCompiled() const override { return text.has_value(); }

    std::expected<void, ScriptError> compile() override {
        // A repeated compile stops here, so `scriptsCompiled()` counts each script once. A failed
        // parse leaves `text` empty, and the next attempt parses again.
        if (text) return {};
        auto parsed = ScriptText::parse(source);
        if (!parsed) {
            return std::unexpected(ScriptError{-2741, "Expected end of line, etc. but found unknown token."});
        }
        text = std::move(*parsed);
        engine.noteCompiled();
        return {};
    }

    std::expected<AEDesc, ScriptError> execute() override {
        // A script not yet compiled is compiled first. A parse error ends the run here, before
        // `runScript`, so such a run is missing from `received()`.
        if (auto compiled = compile(); !compiled) return std::unexpected(compiled.error());
        return engine.runScript(source, *text);
    }

private:
    SimScripting& engine;
    std::string source;
    std::optional<ScriptText> text;
};

}  // namespace

SimScripting::SimScripting(SimDesktop& desktop) : desk(desktop) {
    // The listeners capture `this`, so the destructor has to take them back. A notice whose window
    // is gone, or whose app has no attached browser, is dropped.
    desk.setTabStripListener([this](std::uint32_t number, const std::optional<SimDesktop::TabStrip>& strip) {
        auto window = desk.window(number);
        if (!window) return;
        if (SimBrowser* browser = browserFor(window->pid)) browser->tabStripChanged(number, strip);
    });
    desk.setURLOpenListener([this](const std::string& bundleIdentifier, const std::string& url) {
        if (SimBrowser* browser = browserFor(pidOf(bundleIdentifier))) browser->urlOpened(url);
    });
    desk.setLaunchListener([this](const std::string& bundleIdentifier, const std::vector<std::string>& arguments) {
        if (SimBrowser* browser = browserFor(pidOf(bundleIdentifier))) browser->launchedWith(arguments);
    });
}

SimScripting::~SimScripting() {
    desk.setTabStripListener({});
    desk.setURLOpenListener({});
    desk.setLaunchListener({});
    // A probe or a slow call still blocked here would wake into a registry that is gone.
    probeRelease.close();
    slowCalls.close();
    // Closing the holds wakes the blocked calls, but each still has to take the mutex and lower
    // its count. Waiting for both counts to reach zero keeps the mutex and counters alive until
    // then.
    std::unique_lock lock(mutex);
    callEnded.wait(lock, [this] { return probesHung == 0 && callsTakingTime == 0; });
}

void SimScripting::fill(Platform& platform) {
    // The platform keeps plain pointers to this object, one for each interface, so it must outlive
    // their use.
    platform.appleEvents = this;
    platform.appleScript = this;
}

void SimScripting::setEventHandler(int pid, EventHandler handler) {
    std::lock_guard lock(mutex);
    eventHandlers[pid] = std::move(handler);
}

void SimScripting::setScriptHandler(std::string bundleIdentifier, ScriptHandler handler) {
    std::lock_guard lock(mutex);
    scriptHandlers[std::move(bundleIdentifier)] = std::move(handler);
}

void SimScripting::setBehaviour(int pid, Behaviour behaviour) {
    std::lock_guard lock(mutex);
    behaviours[pid] = behaviour;
}

SimScripting::Behaviour SimScripting::behaviour(int pid) const {
    std::lock_guard lock(mutex);
    auto found = behaviours.find(pid);
    return found == behaviours.end() ? Behaviour{} : found->second;
}

void SimScripting::setAutomation(const std::string& bundleIdentifier, int status, int answer) {
    std::lock_guard lock(mutex);
    // Creates the entry on first use and sets just these two fields, so the prompt count and the
    // `hangs` flag survive a new status.
    auto& automation = automations[bundleIdentifier];
    automation.status = status;
    automation.answer = answer;
}

int SimScripting::automation(const std::string& bundleIdentifier) const {
    std::lock_guard lock(mutex);
    auto found = automations.find(bundleIdentifier);
    return found == automations.end() ? ae::noError : found->second.status;
}

int SimScripting::automationPrompts(const std::string& bundleIdentifier) const {
    std::lock_guard lock(mutex);
    auto found = automations.find(bundleIdentifier);
    return found == automations.end() ? 0 : found->second.prompts;
}

void SimScripting::setAutomationHangs(const std::string& bundleIdentifier, bool hangs) {
    std::lock_guard lock(mutex);
    // `permissionToAutomate` reads the flag once, on entry. Clearing it therefore does not wake a
    // probe already blocked; that takes `releaseHungProbes`.
    automations[bundleIdentifier].hangs = hangs;
}

void SimScripting::releaseHungProbes() { probeRelease.release(); }

int SimScripting::hungProbes() const {
    std::lock_guard lock(mutex);
    return probesHung;
}

int SimScripting::scriptsMade() const {
    std::lock_guard lock(mutex);
    return made;
}

int SimScripting::scriptsCompiled() const {
    std::lock_guard lock(mutex);
    return compiledCount;
}

void SimScripting::setMakingFails(bool fails) {
    std::lock_guard lock(mutex);
    makingFails = fails;
}

std::vector<SimScripting::Received> SimScripting::received() const {
    std::lock_guard lock(mutex);
    return calls;
}

void SimScripting::clearReceived() {
    std::lock_guard lock(mutex);
    calls.clear();
}

void SimScripting::attach(SimBrowser& browser) {
    std::lock_guard lock(mutex);
    browsers.push_back(&browser);
}

void SimScripting::detach(SimBrowser& browser) {
    std::lock_guard lock(mutex);
    // The handlers keyed by the browser's pid and bundle identifier go with it. Behaviours,
    // automation states and recorded calls stay.
    std::erase(browsers, &browser);
    eventHandlers.erase(browser.pid());
    scriptHandlers.erase(browser.identity().bundleIdentifier);
}

SimBrowser* SimScripting::browserFor(int pid) const {
    std::lock_guard lock(mutex);
    for (SimBrowser* browser : browsers) {
        if (browser->pid() == pid) return browser;
    }
    return nullptr;
}

// Finds the first app with this identifier that has not terminated. The result 0 stands for none,
// and callers read it as "not running".
int SimScripting::pidOf(const std::string& bundleIdentifier) const {
    for (const auto& app : desk.apps()) {
        if (app.bundleIdentifier == bundleIdentifier && !app.terminated) return app.pid;
    }
    return 0;
}

double SimScripting::clockNow() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void SimScripting::record(Received call) {
    std::lock_guard lock(mutex);
    calls.push_back(std::move(call));
}

void SimScripting::take(double seconds) {
    if (seconds <= 0) return;
    {
        // Counted before blocking, so that the destructor knows to wait for this call.
        std::lock_guard lock(mutex);
        ++callsTakingTime;
    }
    slowCalls.take(seconds);
    std::lock_guard lock(mutex);
    --callsTakingTime;
    // Notified with the mutex still held: the destructor cannot get past its wait, and destroy the
    // condition variable, before this is done.
    callEnded.notify_all();
}

int SimScripting::settle(Automation& automation) {
    // With status -1744 and answer -1743, the first call counts one prompt and stores -1743; the
    // next finds the app denied and prompts no more.
    if (automation.status == ae::wouldRequireUserConsent) {
        ++automation.prompts;
        automation.status = automation.answer;
    }
    return automation.status;
}

std::optional<int> SimScripting::interrupt(int pid, double timeout) {
    auto running = desk.app(pid);
    if (!running || running->terminated) return ae::processNotFound;
    {
        // The system stands between the sender and the app: a target the user denied never sees the call,
        // and one not yet asked is asked first, always, whatever the sender wanted.
        std::lock_guard lock(mutex);
        // Only a denial ends the call here; any other status lets it go on to the behaviour
        // checks.
        if (settle(automations[running->bundleIdentifier]) == ae::notPermitted) return ae::notPermitted;
    }
    // This is a copy, so a later `setBehaviour` does not touch a call already under way.
    Behaviour current = behaviour(pid);
    if (current.quitsMidCall) {
        desk.quit(pid);
        return ae::connectionInvalid;
    }
    // The comparison is strict: with a time-out of 2, a delay of 3 takes 2 seconds and fails,
    // while a delay of exactly 2 takes 2 seconds and answers.
    if (current.hangs || current.delay > timeout) {
        // The caller waits out its whole time-out.
        take(timeout);
        return ae::timedOut;
    }
    take(current.delay);
    if (current.realDelay > 0) std::this_thread::sleep_for(std::chrono::duration<double>(current.realDelay));
    return std::nullopt;
}

std::expected<AEDesc, AEError> SimScripting::send(const AppleEvent& event, std::int32_t, double timeoutSeconds) {
    Received call{event.targetProcess, event, {}, clockNow(), 0};
    // Used once, on the way out, since it moves `call` away. Recording at the end puts
    // `received()` in order of finishing: a slow call begun first can stand behind a quick one
    // begun later.
    auto finish = [&](auto result) {
        call.endedAt = clockNow();
        record(std::move(call));
        return result;
    };
    if (auto status = interrupt(event.targetProcess, timeoutSeconds)) {
        auto description = statusDescription(*status);
        if (*status == ae::notPermitted) {
            auto running = desk.app(event.targetProcess);
            description = notAuthorized(running ? running->name : std::string());
        }
        return finish(std::expected<AEDesc, AEError>(std::unexpected(AEError{*status, std::move(description)})));
    }
    EventHandler handler;
    {
        std::lock_guard lock(mutex);
        // The handler is copied out and run without the mutex, so it may itself call methods here
        // that lock it.
        if (auto found = eventHandlers.find(event.targetProcess); found != eventHandlers.end()) handler = found->second;
    }
    // An app without a scripting interface answers every event with "not handled".
    AEDesc answer = handler ? handler(event) : errorReply(ae::eventNotHandled);
    return finish(std::expected<AEDesc, AEError>(std::move(answer)));
}

int SimScripting::permissionToAutomate(const std::string& bundleIdentifier, FourCharCode, FourCharCode,
                                       bool askUserIfNeeded) {
    std::unique_lock lock(mutex);
    if (automations[bundleIdentifier].hangs) {
        ++probesHung;
        // Taken under the same lock as the count: whoever sees this probe in `hungProbes()` and
        // then releases does so after the mark, so the release is not missed.
        std::uint64_t since = probeRelease.mark();
        lock.unlock();
        bool released = probeRelease.wait(since, std::nullopt);
        lock.lock();
        --probesHung;
        callEnded.notify_all();
        // A wait that ends without a release reports a time-out and leaves the permission as it
        // was.
        if (!released) return ae::timedOut;
    }
    lock.unlock();
    // The system answers "not running" before it looks at the permission.
    if (pidOf(bundleIdentifier) == 0) return ae::processNotFound;
    lock.lock();
    Automation& automation = automations[bundleIdentifier];
    // Without leave to ask, -1744 is returned as it stands and no prompt is counted. With it,
    // `settle` replaces that status by the user's answer.
    return askUserIfNeeded ? settle(automation) : automation.status;
}

std::unique_ptr<AppleScript::Script> SimScripting::make(const std::string& source) {
    std::lock_guard lock(mutex);
    // A refused make gives null and is not counted. The source is not parsed here, so a syntax
    // error first shows in `compile`.
    if (makingFails) return nullptr;
    ++made;
    return std::make_unique<SimScript>(*this, source);
}

void SimScripting::noteCompiled() {
    std::lock_guard lock(mutex);
    ++compiledCount;
}

std::expected<AEDesc, ScriptError> SimScripting::runScript(const std::string& source, const ScriptText& text) {
    int pid = pidOf(text.target);
    Received call{pid, std::nullopt, source, clockNow(), 0};
    auto finish = [&](std::expected<AEDesc, ScriptError> result) {
        call.endedAt = clockNow();
        record(std::move(call));
        return result;
    };
    ScriptHandler handler;
    {
        std::lock_guard lock(mutex);
        if (auto found = scriptHandlers.find(text.target); found != scriptHandlers.end()) handler = found->second;
    }
    // Checked before `interrupt`, so a script for an app with no handler brings up no prompt and
    // takes no time.
    if (!handler) {
        // A running app without a dictionary does not understand the commands; an id no app has cannot
        // be found at all.
        if (pid != 0) return finish(std::unexpected(ScriptError{ae::eventNotHandled, "Can\u2019t continue."}));
        return finish(std::unexpected(ScriptError{-1728, fmt::format("Can\u2019t get application id \"{}\".", text.target)}));
    }
    if (pid == 0) return finish(std::unexpected(ScriptError{ae::processNotFound, "Application isn\u2019t running."}));
    auto running = desk.app(pid);
    std::string name = running ? running->name : text.target;
    // An app with a delay of 130 times out under the default of 120 but answers a script that sets
    // 200.
    if (auto status = interrupt(pid, text.timeout.value_or(defaultScriptTimeout))) {
        switch (*status) {
        case ae::timedOut:
            return finish(std::unexpected(ScriptError{*status, fmt::format("{} got an error: AppleEvent timed out.", name)}));
        case ae::connectionInvalid:
            return finish(std::unexpected(ScriptError{*status, fmt::format("{} got an error: Connection is invalid.", name)}));
        case ae::notPermitted:
            return finish(std::unexpected(ScriptError{*status, notAuthorized(name)}));
        // Reached when the app goes away between `pidOf` above and the check in `interrupt`.
        default:
            return finish(std::unexpected(ScriptError{*status, "Application isn\u2019t running."}));
        }
    }
    return finish(handler(text));
}

}  // namespace norvale::sim
