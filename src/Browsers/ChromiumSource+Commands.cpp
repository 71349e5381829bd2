/*
 * Carries out the commands for Chromium browsers by two routes: events and scripts sent through
 * the runner to a running browser, and launches of the open tool with command-line arguments.
 * Selecting, raising and closing use events; opening an address uses a launch alone. `openWindow`
 * needs both: it notes the existing window ids, launches, polls until a new id appears and then
 * fills that window by script. The argument and script builders only assemble text and do no
 * launching or sending themselves.
 */
#include "Browsers/AppleScriptText.h"
#include "Browsers/ChromiumSource.h"
#include "Browsers/CommandLineAddress.h"
#include "Tab/BrowserRegistry.h"
#include "Platform/Platform.h"
#include "Platform/Tools.h"
#include "Platform/Workspace.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace norvale {

namespace {

constexpr const char* kOpenTool = "/usr/bin/open";

// The new window shows up within a second or two of the launch; after about five seconds the program
// stops waiting rather than fill a window that may not be the one it opened.
constexpr int kNewWindowTries = 50;
// In seconds: 50 tries of 0.1 make 5 seconds of pauses, and the time each window listing takes
// comes on top.
constexpr double kNewWindowPause = 0.1;

Specifier windowSpecifier(std::int64_t windowID) { return Specifier::id("cwin", std::to_string(windowID), Specifier::app()); }

std::vector<std::string> launchHead(const std::string& applicationPath, const std::optional<Profile>& profile) {
    // Without `-n` the open tool would merely bring a running browser forward and the arguments
    // would not reach it. Everything after `--args` goes to the browser, so switches have to be
    // added behind it.
    std::vector<std::string> arguments{"-na", applicationPath, "--args"};
    // With no profile, or one without a directory, the switch is left out and the browser picks
    // the profile itself.
    if (profile && !profile->directory.empty()) arguments.push_back("--profile-directory=" + profile->directory);
    return arguments;
}

// An edge of a frame as the bounds statement writes it: a whole number, cut toward zero; none when the
// edge isn't a finite number in range.
std::optional<std::int64_t> wholeEdge(double edge) {
    // Converting NaN, an infinity or an out-of-range double to an integer is undefined in C++, so
    // such values are turned away before the cast below.
    if (!std::isfinite(edge)) return std::nullopt;
    // 12.9 becomes 12 and -12.9 becomes -12.
    double cut = std::trunc(edge);
    // 2^63 is the first double beyond the 64-bit range.
    if (cut < -9223372036854775808.0 || cut >= 9223372036854775808.0) return std::nullopt;
    return static_cast<std::int64_t>(cut);
}

std::vector<std::int64_t> integerReadings(const ScriptValue& reply) {
    std::vector<std::int64_t> ids;
    if (const auto* items = reply.items()) {
        for (const auto& item : *items) {
            // Items without an integer reading are skipped, so the result can be shorter than the
            // reply.
            if (auto id = item.integer()) ids.push_back(*id);
        }
    }
    return ids;
}

bool isGoogleChrome(const BrowserKind& browser) {
    for (const auto& row : BrowserRegistry::known()) {
        // The whole row is compared, not just the identifier, so a kind that differs from the
        // catalogue's entry in a compared field isn't taken for Google Chrome.
        if (row.bundleID == "com.google.Chrome") return row == browser;
    }
    return false;
}

SourceFailure launchFailure(const ToolError& error) { return SourceFailure::other(error.description); }

}  // namespace

ScriptRunner::Result<std::vector<std::string>> ChromiumSource::openArguments(const std::string& applicationPath,
                                                                             const std::string& address,
                                                                             const std::optional<Profile>& profile,
                                                                             std::string_view browserName) {
    auto arguments = launchHead(applicationPath, profile);
    // An empty address isn't refused: it asks for a new window without a page, and so never
    // reaches the address check.
    if (address.empty()) {
        arguments.push_back("--new-window");
        return arguments;
    }
    if (!isCommandLineAddress(address)) return std::unexpected(refusedAddress(address, browserName));
    // Ends the switches, so that the browser reads what follows as an address and not as an
    // option.
    arguments.push_back("--");
    arguments.push_back(address);
    return arguments;
}

ScriptRunner::Result<std::vector<std::string>> ChromiumSource::openWindowArguments(const std::string& applicationPath,
                                                                                   const std::string& firstAddress,
                                                                                   const std::optional<Profile>& profile,
                                                                                   std::string_view browserName) {
    // Only the first address travels on the command line. The others are added by
    // `openWindowScript` once the window's id is known.
    if (!isCommandLineAddress(firstAddress)) return std::unexpected(refusedAddress(firstAddress, browserName));
    auto arguments = launchHead(applicationPath, profile);
    arguments.push_back("--new-window");
    arguments.push_back("--");
    arguments.push_back(firstAddress);
    return arguments;
}

std::string ChromiumSource::openWindowScript(const BrowserKind& browser, std::int64_t windowID,
                                             const std::vector<std::string>& addresses, std::int64_t activeIndex,
                                             const std::optional<Rect>& frame, const std::optional<std::string>& name) {
    std::vector<std::string> lines;
    lines.push_back("tell application id " + appleScriptLiteral(browser.bundleID));
    lines.push_back(fmt::format("set w to window id {}", windowID));
    // Starts at 1 because the launch has already loaded the first address: three addresses give
    // two new tabs, added at the end in their given order.
    for (std::size_t position = 1; position < addresses.size(); ++position) {
        lines.push_back("make new tab at end of tabs of w with properties {URL:" + appleScriptLiteral(addresses[position]) + "}");
    }
    // The size is unsigned, so subtracting 1 from an empty list's size would wrap around; 0 is
    // used instead.
    const auto last = static_cast<std::int64_t>(addresses.empty() ? 0 : addresses.size() - 1);
    // Callers count from 0 and AppleScript from 1. With three addresses an index of 1 writes 2, an
    // index of 7 is held to 2 and writes 3, and -1 writes 1.
    lines.push_back(fmt::format("set active tab index of w to {}", std::clamp<std::int64_t>(activeIndex, 0, last) + 1));
    if (frame) {
        auto left = wholeEdge(frame->minX());
        auto top = wholeEdge(frame->minY());
        auto right = wholeEdge(frame->maxX());
        auto bottom = wholeEdge(frame->maxY());
        // A frame that can't be written is left out: the window keeps the place the browser gave it.
        if (left && top && right && bottom) {
            // Bounds are written as corners, not as a size: a frame at (10, 20) measuring 800 by
            // 600 gives {10, 20, 810, 620}. The doubled braces are how fmt writes a literal brace.
            lines.push_back(fmt::format("set bounds of w to {{{}, {}, {}, {}}}", *left, *top, *right, *bottom));
        }
    }
    // Only Google Chrome knows a window's given name; inside it a failing naming must not fail the rest.
    if (name && isGoogleChrome(browser)) {
        lines.push_back("try");
        lines.push_back("set given name of w to " + appleScriptLiteral(*name));
        lines.push_back("end try");
    }
    lines.push_back("end tell");
    return fmt::format("{}", fmt::join(lines, "\n"));
}

Task<BrowserSource::Result<void>> ChromiumSource::activate(BrowserTab tab) {
    auto app = running();
    if (!app) co_return std::unexpected(app.error());
    // Taken once, so that every event of this command goes to the same process although the
    // coroutine suspends between them.
    const int pid = app->pid;
    const Specifier window = windowSpecifier(tab.windowID);

    // The tab is selected by its position, which may have changed since it was listed, so the
    // window's current tab ids are read in order and searched for this one.
    auto ids = co_await runner.get(Specifier::property("ID  ", Specifier::every("CrTb", window)), pid);
    if (!ids) co_return std::unexpected(ids.error());
    std::optional<std::int64_t> position;
    if (const auto* items = ids->items()) {
        for (std::size_t at = 0; at < items->size(); ++at) {
            // An item without a string reading is an empty optional, which never equals the tab's
            // id, so it is passed over yet still counts as a position.
            if ((*items)[at].string() == tab.tabID) {
                position = static_cast<std::int64_t>(at) + 1;
                break;
            }
        }
    }
    // A tab that has gone or moved to another window: the window still comes forward.
    if (position) {
        auto selected = co_await runner.set(Specifier::property("acTI", window), *position, pid);
        if (!selected) co_return std::unexpected(selected.error());
    }
    // Put in front among the browser's own windows before the browser is activated, so that it
    // comes forward with this window already on top.
    auto fronted = co_await runner.set(Specifier::property("pidx", window), 1, pid);
    if (!fronted) co_return std::unexpected(fronted.error());
    // Read for `raiseWindow`, which needs the frame to find the same window among the
    // accessibility windows.
    auto bounds = co_await runner.get(Specifier::property("pbnd", window), pid);
    if (!bounds) co_return std::unexpected(bounds.error());

    bringForward();
    raiseWindow(tab.windowID, frameFromBounds(*bounds), tab.title);
    co_return Result<void>{};
}

Task<BrowserSource::Result<void>> ChromiumSource::raise(std::int64_t windowID, ScriptRunner::Context context) {
    auto app = running();
    if (!app) co_return std::unexpected(app.error());
    const int pid = app->pid;
    const Specifier window = windowSpecifier(windowID);

    // Unlike in `activate`, each event here is given the caller's context; one sent without it
    // would fall back to the runner's default.
    auto fronted = co_await runner.set(Specifier::property("pidx", window), 1, pid, context);
    if (!fronted) co_return std::unexpected(fronted.error());
    auto bounds = co_await runner.get(Specifier::property("pbnd", window), pid, context);
    if (!bounds) co_return std::unexpected(bounds.error());
    // The title only helps the pairing; without it the frame alone finds the window.
    auto title = co_await runner.get(Specifier::property("pnam", Specifier::property("acTa", window)), pid, context);
    std::string activeTitle = title ? title->string().value_or("") : "";

    bringForward();
    raiseWindow(windowID, frameFromBounds(*bounds), std::move(activeTitle));
    co_return Result<void>{};
}

Task<BrowserSource::Result<void>> ChromiumSource::close(BrowserTab tab) {
    auto app = runningApp();
    // A browser that isn't running has no tab left to close, so this counts as success, where
    // `activate` fails in the same case.
    if (!app) co_return Result<void>{};
    // The tab is named by its id within its window, not by position, so tabs opened or closed
    // since the listing can't shift the command to a neighbour.
    auto closed = co_await runner.send("core", "clos", app->pid, Specifier::id("CrTb", tab.tabID, windowSpecifier(tab.windowID)));
    if (!closed) co_return std::unexpected(closed.error());
    co_return Result<void>{};
}

Task<BrowserSource::Result<void>> ChromiumSource::closeWindow(std::int64_t windowID) {
    auto app = runningApp();
    // As with a tab, a browser that has quit has already closed its windows.
    if (!app) co_return Result<void>{};
    auto closed = co_await runner.send("core", "clos", app->pid, windowSpecifier(windowID));
    if (!closed) co_return std::unexpected(closed.error());
    co_return Result<void>{};
}

Task<BrowserSource::Result<void>> ChromiumSource::open(std::string address, std::optional<Profile> profile) {
    // Asks for the installed application rather than a running one, since the launch can start the
    // browser.
    auto applicationPath = application();
    if (!applicationPath) co_return std::unexpected(applicationPath.error());
    auto arguments = openArguments(*applicationPath, address, profile, browser.name);
    if (!arguments) co_return std::unexpected(arguments.error());
    auto launched = platform::tools().launch(kOpenTool, *arguments);
    if (!launched) co_return std::unexpected(launchFailure(launched.error()));
    co_return Result<void>{};
}

Task<BrowserSource::Result<std::optional<std::int64_t>>> ChromiumSource::openWindow(std::vector<std::string> addresses,
                                                                                   std::optional<Profile> profile,
                                                                                   std::int64_t activeIndex,
                                                                                   std::optional<Rect> frame,
                                                                                   std::optional<std::string> name) {
    auto applicationPath = application();
    if (!applicationPath) co_return std::unexpected(applicationPath.error());
    // Nothing to open is a success without an id, and nothing is launched. The application is
    // looked up first, so a browser the Mac lacks still fails.
    if (addresses.empty()) co_return std::optional<std::int64_t>{};
    auto arguments = openWindowArguments(*applicationPath, addresses.front(), profile, browser.name);
    if (!arguments) co_return std::unexpected(arguments.error());

    // The windows open before the launch. When they can't be read, every window would later look new and
    // the user's own window would be filled, so the command stops here.
    std::set<std::int64_t> before;
    // When the browser isn't running the set stays empty, and any window that appears after the
    // launch counts as new.
    if (auto app = runningApp()) {
        auto ids = co_await windowIDs(app->pid);
        if (!ids) co_return std::unexpected(ids.error());
        before.insert(ids->begin(), ids->end());
    }

    // Must follow the reading of the ids: a window opened earlier could land in `before` and would
    // then never be recognised as new.
    auto launched = platform::tools().launch(kOpenTool, *arguments);
    if (!launched) co_return std::unexpected(launchFailure(launched.error()));

    std::optional<std::int64_t> newWindow;
    for (int attempt = 0; attempt < kNewWindowTries && !newWindow; ++attempt) {
        co_await sleep(kNewWindowPause);
        // Looked up again on each try, because the launch may have started the browser and there
        // was no process before. A try that finds no process or can't read the ids is used up, and
        // the loop goes on.
        auto app = runningApp();
        if (!app) continue;
        auto ids = co_await windowIDs(app->pid);
        if (!ids) continue;
        for (auto id : *ids) {
            // When several new ids show up at once the largest is taken: with 4 and 7 known
            // before, a reading of 4, 7, 12 and 15 gives 15.
            if (!before.contains(id) && (!newWindow || id > *newWindow)) newWindow = id;
        }
    }
    // Time ran out. The launch itself went through, so this is no failure, but no script is run:
    // the other addresses, the frame and the name are not applied.
    if (!newWindow) co_return std::optional<std::int64_t>{};

    // The window is already open at this point, so a failing script is reported while the window
    // stays.
    auto filled = co_await runner.run(openWindowScript(browser, *newWindow, addresses, activeIndex, frame, name), false);
    if (!filled) co_return std::unexpected(filled.error());
    co_return newWindow;
}

Task<ScriptRunner::Result<std::vector<std::int64_t>>> ChromiumSource::windowIDs(int pid) {
    auto reply = co_await runner.get(Specifier::property("ID  ", Specifier::every("cwin", Specifier::app())), pid);
    // A failure is kept apart from an empty list: before the launch `openWindow` stops on the
    // first and carries on with the second.
    if (!reply) co_return std::unexpected(reply.error());
    co_return integerReadings(*reply);
}

}  // namespace norvale
