#pragma once

// The diagnostic report: a plain-text account of the Mac, the program's permissions, the installed
// browsers, the program's own state and settings, its recent crash and hang reports and its recent log
// lines, which the user copies to paste into a support message. Nothing is written to disk and nothing
// is sent anywhere.
//
// The report is a list of lines joined with "\n" (none after the last). Sections are parted by an empty
// line and open with a "## " header. The part up to the settings is read on the main loop; the crash and
// log sections read files and the system log, so they are built on a queue of their own.

#include "Foundation/PlistValue.h"
#include "Platform/FileManager.h"
#include "Platform/UnifiedLog.h"
#include "Runtime/Task.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norvale {

class BrowserDetection;
class BrowserRegistry;
class HotkeyCenter;
class Permissions;
class PinStore;
class ProfileAccess;

namespace DiagnosticReport {

// What the report reads of the program's stores and services.
struct Sources {
    Permissions& permissions;
    ProfileAccess& profileAccess;
    HotkeyCenter& hotkeys;
    BrowserDetection& detection;
    BrowserRegistry& registry;
    PinStore& pins;

    // The program's, as its composition root installed them.
    static Sources shared();
};

// Takes the system uptime once at start-up, before any report is asked for; "running for" counts from it.
void noteLaunch();
double launchUptime();

// Builds the whole report and puts it on the general pasteboard as plain text. Answers whether the
// pasteboard took it, so that nobody is told it was copied when it was not. Main loop.
Task<bool> copy(Sources sources);
// The whole report's text. Main loop.
Task<std::string> text(Sources sources);
// Every line up to and including the settings section and the empty line after it. Main loop.
Task<std::vector<std::string>> state(Sources sources);
// The crash and log sections with their headers. Blocks on files and the system log; any thread.
std::vector<std::string> tail();

// "0 min" up to 119 minutes, then whole hours up to 47 h, then whole days.
std::string span(double seconds);
// A text value of the system-control table up to its first zero byte, ill-formed UTF-8 replaced.
std::optional<std::string> sysctlString(std::string_view name);

// The settings section's lines from the program's own defaults domain.
std::vector<std::string> settings();
// The lines for one domain: keys that could hold account data left out, personal texts shown by length.
std::vector<std::string> settings(const PlistValue::Dictionary& domain);

// The crash section's lines: the program's crash, hang and spin reports of the last `days` days, newest
// first, the newest `limit` of them summarised.
std::vector<std::string> recentCrashes(int days, int limit);
// The system's reports run to tens of kilobytes, a few megabytes for a process with very many threads.
// Only this much of a file is read: a report cut there no longer parses and is named as unreadable, and
// a huge or endless file (a device, a file still growing) costs no more than this.
inline constexpr std::size_t kLargestReport = 8 * 1024 * 1024;
// The same from the report folders under `home` as `files` lists and reads them, at `now` (seconds since
// 1970), reading at most `largest` bytes of a file.
std::vector<std::string> recentCrashes(const FileManager& files, std::string_view home, double now, int days, int limit,
                                       std::size_t largest);
// A few lines from the text of one crash report (a JSON header line, then a JSON body): versions and time,
// the exception, the termination, the last exception backtrace and the crashed thread's top `frames`.
// Every field is shown on one line and without direction controls, with the user's `home` folder, when
// one is given, as "~".
std::vector<std::string> summarizeCrash(std::string_view text, std::string_view fileName, int frames,
                                        std::string_view home = {});

// The log section's lines: the program's own messages of the last `minutes`, the last `limit` of them.
std::vector<std::string> recentLog(int minutes, int limit);
// One message as the log section shows it; none for a debug message or an entry that is no message.
std::optional<std::string> logLine(const UnifiedLog::Entry& entry);

}  // namespace DiagnosticReport

}  // namespace norvale
