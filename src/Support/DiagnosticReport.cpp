/*
 * Gathers the report as a list of lines and hands it out as one text or on the pasteboard. `copy`
 * awaits `text`, which awaits `state` for the part that reads live objects and then runs `tail` on
 * a separate queue, so the two halves are built one after the other and joined at the end. The
 * file-local helpers each produce one line, word or block for `state`. The launch time is the one
 * value kept between calls: `noteLaunch` has to store it before `state` subtracts it from the
 * current uptime.
 */
#include "Support/DiagnosticReport.h"

#include "Browsers/BrowserDetection.h"
#include "Foundation/Text.h"
#include "Model/PinStore.h"
#include "Model/ProfileAccess.h"
#include "Tab/BrowserRegistry.h"
#include "Platform/Pasteboard.h"
#include "Platform/Platform.h"
#include "Platform/Screens.h"
#include "Platform/SystemInfo.h"
#include "Platform/Workspace.h"
#include "Runtime/Installed.h"
#include "System/HotkeyCenter.h"
#include "System/Permissions.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace norvale::DiagnosticReport {

namespace {

// Seconds of system uptime, not a time of day. Stays 0 until `noteLaunch` runs, and a report made
// before that would give the Mac's whole uptime as the program's.
std::atomic<double> launchedAt{0};

std::string joined(const std::vector<std::string>& lines) { return fmt::format("{}", fmt::join(lines, "\n")); }

// The info list's text under `key`, "?" when the list lacks it or holds something else there.
std::string infoText(const PlistValue::Dictionary& info, std::string_view key) {
    auto found = info.find(key);
    if (found == info.end() || !found->second.string()) return "?";
    return *found->second.string();
}

// The path with a leading home folder written as "~". Only a whole folder counts: a home of "/Users/ann"
// leaves "/Users/anna/..." as it is.
std::string abbreviatingHome(const std::string& path, std::string home) {
    while (home.size() > 1 && home.ends_with('/')) home.pop_back();
    // An empty home or "/" would be a prefix of every absolute path, so neither is shortened. The
    // loop above stops at one character to keep "/" recognisable here.
    if (home.empty() || home == "/" || !path.starts_with(home)) return path;
    // The size check comes first because a path equal to the home folder has no character after
    // it; such a path becomes just "~".
    if (path.size() > home.size() && path[home.size()] != '/') return path;
    // Appended rather than "~" + ..., which makes g++ 12 warn falsely of overlapping copies (-Wrestrict).
    std::string shown = "~";
    // Copies from the end of the home part onwards, slash included: with home "/Users/ann" (10
    // characters), "/Users/ann/Apps/X.app" becomes "~/Apps/X.app".
    shown.append(path, home.size());
    return shown;
}

std::string runningFromLine(const SystemInfo& system, const std::string& home) {
    std::string path = system.bundlePath();
    if (path.ends_with('/')) path.pop_back();
    // Tested on the full path, before the home folder is shortened. Subfolders of /Applications
    // count as inside; an Applications folder in the user's home does not.
    const bool inApplications = path.starts_with("/Applications/");
    std::string line = "Running from: " + abbreviatingHome(path, home);
    if (!inApplications) line += " (not in /Applications: it cannot update itself)";
    return line;
}

std::string otherCopiesLine(const SystemInfo& system, const std::string& home) {
    std::vector<std::string> paths;
    for (const auto& app : platform::workspace().runningApplications(system.bundleIdentifier())) {
        // The list is asked for by the program's own bundle identifier, so this process can be in
        // it and is told apart by its pid. A copy without a path has nothing to show.
        if (app.pid == system.processIdentifier() || app.bundlePath.empty()) continue;
        paths.push_back(abbreviatingHome(app.bundlePath, home));
    }
    return "Other copies running: " + (paths.empty() ? std::string("none") : fmt::format("{}", fmt::join(paths, ", ")));
}

std::string_view automationWord(Permissions::Automation state) {
    using Automation = Permissions::Automation;
    switch (state) {
    case Automation::allowed: return "allowed";
    case Automation::denied: return "denied";
    case Automation::notAsked: return "not asked yet";
    case Automation::notRunning: return "not checked (browser not running)";
    case Automation::unknown: return "unknown";
    case Automation::unresponsive: return "browser didn't answer";
    }
    return "unknown";
}

std::string_view allowedWord(bool allowed) { return allowed ? "Allowed" : "Not allowed"; }

// `sources` is taken by value so that its references live in the coroutine's frame across each
// wait; the objects they refer to must outlive the task.
Task<std::vector<std::string>> browserLines(Sources sources) {
    std::vector<std::string> lines;
    const auto kinds = sources.registry.all();
    for (const auto& browser : sources.detection.installed()) {
        std::string line = fmt::format("{} ({}): ", browser.name, browser.bundleID);
        auto kind = std::ranges::find(kinds, browser.bundleID, &BrowserKind::bundleID);
        // A browser that is installed but has no entry in the registry under the same bundle
        // identifier.
        if (kind == kinds.end()) {
            line += "windows only";
        } else {
            line += fmt::format("read as {}", rawValue(kind->family));
            // Kinds not driven by AppleScript are not probed, and their line ends after the
            // family.
            if (kind->usesAppleScript()) {
                // One browser after the other: each probe may wait for its browser's answer.
                auto probing = sources.permissions.state(*kind);
                auto automation = co_await std::move(probing);
                line += fmt::format(", Automation {}", automationWord(automation));
            }
        }
        lines.push_back(std::move(line));
    }
    if (lines.empty()) lines.push_back("None found");
    co_return lines;
}

}  // namespace

Sources Sources::shared() { return Installed<Sources>::get(); }

void noteLaunch() { launchedAt = platform::systemInfo().systemUptime(); }

double launchUptime() { return launchedAt; }

std::string span(double seconds) {
    // Not a number, and a clock that ran backwards, count as no time; an endless one as well, so that no
    // cast below meets a value beyond every integer.
    if (!(seconds > 0) || !std::isfinite(seconds)) seconds = 0;
    // Cut, never rounded up, so 7199 s is still "119 min" while 7200 s becomes "2 h". Likewise
    // 2879 minutes give "47 h" and 2880 give "2 days".
    const double minutes = std::trunc(seconds / 60);
    if (minutes <= 119) return fmt::format("{:.0f} min", minutes);
    if (minutes <= 2879) return fmt::format("{:.0f} h", std::trunc(minutes / 60));
    return fmt::format("{:.0f} days", std::trunc(minutes / 1440));
}

std::optional<std::string> sysctlString(std::string_view name) {
    auto value = platform::systemInfo().sysctlString(name);
    if (!value) return std::nullopt;
    std::string_view bytes = *value;
    // Without a zero byte `find` gives npos, and the whole value is kept.
    bytes = bytes.substr(0, bytes.find('\0'));
    // Decoding to scalars and encoding again is what replaces ill-formed bytes. `text::` means the
    // namespace even though this namespace has a function `text`, since lookup before `::` ignores
    // functions.
    return text::utf8(text::scalars(bytes));
}

Task<std::vector<std::string>> state(Sources sources) {
    const SystemInfo& system = platform::systemInfo();
    const auto info = system.bundleInfo();
    const std::string home = system.homeDirectory().string();
    // Read once so that both durations below refer to the same moment: at 90000 s with a launch at
    // 86400 s they read "25 h" and "60 min".
    const double uptime = system.systemUptime();
    const auto localizations = system.preferredLocalizations();
    auto languages = system.preferredLanguages();
    if (languages.size() > 3) languages.resize(3);

    std::vector<std::string> lines{
        "Norvale diagnostic report",
        "",
        "## Mac",
        fmt::format("Norvale: {} ({})", infoText(info, "CFBundleShortVersionString"), infoText(info, "CFBundleVersion")),
        "macOS: " + system.operatingSystemVersionString(),
        "Model: " + sysctlString("hw.model").value_or("?"),
        fmt::format("Chip: {}, {} cores", sysctlString("machdep.cpu.brand_string").value_or("?"), system.processorCount()),
        "Mac awake for: " + span(uptime),
        "Norvale running for: " + span(uptime - launchUptime()),
        fmt::format("Displays: {}", platform::screens().screens().size()),
        fmt::format("Language: {} (the Mac prefers {})", localizations.empty() ? std::string("?") : localizations.front(),
                    fmt::join(languages, ", ")),
        runningFromLine(system, home),
        otherCopiesLine(system, home),
        "",
        "## Permissions",
    };

    // Has to stay ahead of the permission reads below, so that they report the state after the
    // update.
    sources.permissions.update();
    lines.push_back(fmt::format("Accessibility: {}", allowedWord(sources.permissions.accessibility())));
    lines.push_back(fmt::format("Screen Recording (window pictures): {}", allowedWord(sources.permissions.screenRecording())));
    lines.push_back(fmt::format("Browser profile folders allowed: {}", sources.profileAccess.granted().size()));
    lines.push_back("");

    lines.push_back("## Browsers");
    // The wait in the middle of the report: lines above were read before the browsers answered,
    // those below afterwards.
    auto browsers = co_await browserLines(sources);
    lines.insert(lines.end(), browsers.begin(), browsers.end());
    lines.push_back("");

    // The reference is taken after the wait, so it is never held while other main-loop work could
    // change the pins.
    const auto& pins = sources.pins.pins();
    // Windows are part of the total, not added to it: 7 pins of which 2 are windows read "7 (2
    // windows)".
    const auto windowPins = std::ranges::count_if(pins, &Pin::isWindow);
    lines.push_back("## Norvale");
    lines.push_back(fmt::format("Pins: {} ({} windows), on ⌥1–9: {}", pins.size(), windowPins,
                                sources.hotkeys.pinsEnabled() ? "on" : "off"));
    lines.push_back(fmt::format("Shortcuts set: {}", sources.hotkeys.bindings().size()));
    lines.push_back("");

    lines.push_back("## Norvale settings");
    auto settingLines = settings();
    lines.insert(lines.end(), settingLines.begin(), settingLines.end());
    // Parts the settings from the header that `tail` opens with, as `tail` adds no empty line of
    // its own in front.
    lines.push_back("");
    co_return lines;
}

// Takes no `Sources`, so nothing belonging to the main loop is handed to the queue it runs on.
std::vector<std::string> tail() {
    std::vector<std::string> lines{"## Recent crashes and hangs"};
    auto crashes = recentCrashes(14, 3);
    lines.insert(lines.end(), crashes.begin(), crashes.end());
    lines.push_back("");
    // The minutes in this header are fixed text and must be changed together with the first
    // argument below.
    lines.push_back("## Norvale log, last 30 minutes");
    auto log = recentLog(30, 300);
    lines.insert(lines.end(), log.begin(), log.end());
    return lines;
}

Task<std::string> text(Sources sources) {
    auto lines = co_await state(sources);
    // Crash files and the system log are read off the main loop.
    auto tailLines = co_await detached(queues::diagnosticReport, tail);
    lines.insert(lines.end(), tailLines.begin(), tailLines.end());
    co_return joined(lines);
}

Task<bool> copy(Sources sources) {
    auto report = co_await text(sources);
    Pasteboard& pasteboard = platform::pasteboard();
    // Cleared only once the report is complete, so the user's earlier contents stay in place while
    // browsers are probed and logs are read.
    pasteboard.clearContents();
    co_return pasteboard.setString(report);
}

}  // namespace norvale::DiagnosticReport
