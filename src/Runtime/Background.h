#pragma once

// Work that leaves the main loop. Every queue the program uses is declared here, with how many of its
// jobs may run at once and why it exists, and every job goes to the executor of the installed main loop:
// real threads in the app (`ThreadedBackground`), turns taken one at a time on virtual time in tests
// (`LockStepBackground`). So the loop always knows what is in flight, a test runs it all in a fixed order,
// and the program ends by draining the queues and joining their threads.

#include <functional>
#include <string_view>

namespace norvale {

// A queue of the program: its name (threads and failures show it), how many of its jobs may run at once,
// and why it exists.
struct BackgroundQueue {
    std::string_view label;
    int width;
    std::string_view reason;
};

namespace queues {

inline constexpr BackgroundQueue scriptRunner{
    "ScriptRunner", 1,
    "Apple events and scripts to the browsers, one at a time in the order they were asked for: a browser "
    "answers one request at a time anyway, and a hung one holds only this queue, never the main loop."};
inline constexpr BackgroundQueue scriptRunnerRaise{
    "ScriptRunner.raise", 1,
    "The events that bring a tab forward: they must not wait behind a slow listing on the other queue."};
inline constexpr BackgroundQueue raise{
    "Raise", 1,
    "Every accessibility raise, so raises happen one at a time in the order they were asked for."};
inline constexpr BackgroundQueue faviconReader{
    "FaviconReader", 1,
    "Searches of the browsers' icon databases, one at a time, with the list of databases kept between them."};
inline constexpr BackgroundQueue automationProbes{
    "AutomationProbe", 32,
    "Automation probes block, and hang with a browser that doesn't answer. At most one runs per running "
    "browser, so a lane wider than the browsers anyone runs at once keeps hung ones from starving the rest."};
inline constexpr BackgroundQueue automationPrompts{
    "AutomationPrompt", 1,
    "Asking the user for Automation consent: the system shows one prompt at a time."};
inline constexpr BackgroundQueue installedAppScan{
    "InstalledApps", 1, "The scan opens every application bundle; one scan at a time is enough."};
inline constexpr BackgroundQueue dictionaryReads{
    "DictionaryReads", 4,
    "Browser detection prints each candidate's scripting dictionary with a tool that may hang until its "
    "time-out; a few at once keep one hung tool from holding the others."};
inline constexpr BackgroundQueue sessionReads{
    "FirefoxSessions", 2,
    "Firefox session files run to megabytes: reading, decoding and parsing stay off the main loop."};
inline constexpr BackgroundQueue windowPairing{
    "WindowPairing", 4,
    "A Chromium listing pairs its windows with the accessibility windows, whose messages wait on the browser "
    "up to their time-out; a few at once let the browsers of one reading be paired together."};
inline constexpr BackgroundQueue localStateReads{
    "LocalState", 2,
    "Chromium's Local State runs to megabytes for a browser with many profiles: reading and parsing stay off "
    "the main loop."};
inline constexpr BackgroundQueue appWindowReads{
    "AppWindows", 1,
    "Reading other apps' windows waits on each app up to its messaging time-out; the store reads one at a "
    "time anyway."};
inline constexpr BackgroundQueue iconFetches{
    "IconFetch", 4, "Site icons come over the network, each within its own time limit."};
inline constexpr BackgroundQueue diagnosticReport{
    "DiagnosticReport", 1,
    "The report's crash and log sections read crash files and the system log, which can take a while; one "
    "report is built at a time, and the main loop stays free meanwhile."};
inline constexpr BackgroundQueue windowPictures{
    "WindowPictures", 6,
    "The listing of capturable windows and the window captures block until the system answers; the picture "
    "source keeps at most six captures under way, and the lane never runs more, whichever round they are of."};

inline constexpr BackgroundQueue searchShards{
    "SearchShards", 3,
    "Scoring a long tab list on a keystroke: shards of the search index are scored side by side while the "
    "main loop scores the first one and waits for the rest, so a keystroke over 100,000 tabs takes a part "
    "of one core's time. Three besides the main loop: more cores gain little against the merge."};

}  // namespace queues

// The executor behind the queues. A lane is one queue's line of jobs: a `SerialQueue` object, or a
// declared queue itself for `detached` work.
class Background {
public:
    using Job = std::function<void()>;

    virtual ~Background() = default;

    // Runs `job` after the lane's earlier jobs, at most `queue.width` of them at once. Any thread.
    virtual void submit(const void* lane, const BackgroundQueue& queue, Job job) = 0;
    // Returns when every job given to the lane so far has run.
    virtual void drain(const void* lane) = 0;
    // Runs what is still queued, then joins every thread, lanes in the order they were first used.
    virtual void finish() = 0;
};

// Hands `job` to a declared queue of the installed loop without waiting for it. Any thread.
void dispatch(const BackgroundQueue& queue, Background::Job job);

}  // namespace norvale
