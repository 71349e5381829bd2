/*
 * Carries out commands on the browser's windows and tabs. The static builders only put AppleScript
 * text together; the coroutines choose between such a text and a fallback by what `dictionary()`
 * offers, and turn a failed run into a `SourceFailure`. The fallbacks lean on `lastFrames` and
 * `lastActiveTitles`, which `read` fills, so a window must have been listed before
 * `accessibilityWindow` can recognise it. Where a window is raised, the browser is brought forward
 * first.
 */
#include "Browsers/AppleScriptText.h"
#include "Browsers/OpenWithWorkspace.h"
#include "Browsers/WebKitSource.h"
#include "Platform/Accessibility.h"
#include "Platform/Platform.h"
#include "Platform/Workspace.h"
#include "System/AXTabs.h"
#include "System/WindowTitles.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace norvale {

namespace {

constexpr float kFallbackAccessibilityTimeout = 0.5f;

// Ends without a line break, so a caller can go on with " to ..." for a one-line script or with a
// new line for a block that it must close with "end tell".
std::string tellLine(const std::string& bundleID) { return "tell application id " + appleScriptLiteral(bundleID); }

// A frame edge as the whole number a bounds list takes, the fraction dropped toward zero; none for a value
// that has no such number.
std::optional<std::int64_t> wholeEdge(double value) {
    // NaN and the infinities are turned away first, because NaN would pass both range comparisons
    // below.
    if (!std::isfinite(value)) return std::nullopt;
    // Truncating gives 12 for 12.9 and -12 for -12.9.
    const double truncated = std::trunc(value);
    // 2^63 itself is out of range; every double below it converts exactly.
    if (truncated < -9223372036854775808.0 || truncated >= 9223372036854775808.0) return std::nullopt;
    // Converting a double outside the integer's range is undefined behaviour, so the cast must
    // stay behind the range check.
    return static_cast<std::int64_t>(truncated);
}

}  // namespace

// Selects the tab at its listed position when it still shows the listed address, else the first tab that
// shows it. When no tab shows it any more the tab has gone: no other tab is selected in its place, and the
// window is only brought forward.
std::string WebKitSource::activateScript(const std::string& bundleID, std::int64_t windowID, std::int64_t index,
                                         const std::string& address) {
    const std::string literal = appleScriptLiteral(address);
    // In the script, `i` set to 0 means "not found", and the loop alone can raise it again: a tab
    // listed at 5 whose address is now at 2 takes `i` from 5 to 0 to 2. The bounds returned at the
    // end are what `activate` passes to `frameFromBounds`.
    return tellLine(bundleID) + "\n    set w to window id " + std::to_string(windowID) + "\n    set i to " +
           std::to_string(index) + "\n    if (URL of tab i of w) is not " + literal +
           " then\n        set i to 0\n        set n to 0\n        repeat with t in tabs of w\n"
           "            set n to n + 1\n            if (URL of t) is " + literal +
           " then\n                set i to n\n                exit repeat\n            end if\n        end repeat\n"
           "    end if\n    if i > 0 then set current tab of w to tab i of w\n    set index of w to 1\n    activate\n"
           "    return bounds of w\nend tell";
}

// The reply is a list of two, the bounds and then the current tab's name; `raise` reads them by
// position.
std::string WebKitSource::raiseScript(const std::string& bundleID, std::int64_t windowID) {
    return tellLine(bundleID) + "\n    set w to window id " + std::to_string(windowID) +
           "\n    set index of w to 1\n    activate\n    return {bounds of w, name of current tab of w}\nend tell";
}

std::string WebKitSource::closeTabScript(const std::string& bundleID, std::int64_t windowID, std::int64_t index,
                                         const std::string& address) {
    // The listed position is tried first, so when two tabs show the same address the listed one is
    // closed. The script's `return` then skips the loop, which would otherwise close the second
    // tab too. The loop stops after one close, and if no tab matches, nothing is closed and the
    // script still succeeds.
    const std::string literal = appleScriptLiteral(address);
    const std::string position = std::to_string(index);
    return tellLine(bundleID) + "\n    set w to window id " + std::to_string(windowID) + "\n    if (URL of tab " + position +
           " of w) is " + literal + " then\n        close tab " + position +
           " of w\n        return\n    end if\n    repeat with t in tabs of w\n        if (URL of t) is " + literal +
           " then\n            close t\n            exit repeat\n        end if\n    end repeat\nend tell";
}

std::string WebKitSource::closeWindowScript(const std::string& bundleID, std::int64_t windowID) {
    return tellLine(bundleID) + " to close window id " + std::to_string(windowID);
}

std::string WebKitSource::newDocumentScript(const std::string& bundleID) { return tellLine(bundleID) + " to make new document"; }

std::string WebKitSource::openWindowScript(const std::string& bundleID, const std::vector<std::string>& addresses,
                                           std::int64_t activeIndex, std::optional<Rect> frame) {
    // An empty text means there is nothing to run; `front()` below needs at least one address.
    if (addresses.empty()) return {};
    // The new window is taken as `window 1` straight after it is made, and the later lines refer
    // to it through `w`.
    std::string text = tellLine(bundleID) + "\nmake new document with properties {URL:" + appleScriptLiteral(addresses.front()) +
                       "}\nset w to window 1";
    // Starts at 1 because the new document already shows the first address.
    for (std::size_t i = 1; i < addresses.size(); ++i)
        text += "\nmake new tab at end of tabs of w with properties {URL:" + appleScriptLiteral(addresses[i]) + "}";
    const auto last = static_cast<std::int64_t>(addresses.size()) - 1;
    // `activeIndex` counts from 0 and AppleScript from 1. With three addresses, 1 selects tab 2, 9
    // is held to tab 3 and -1 to tab 1.
    text += fmt::format("\nset current tab of w to tab {} of w", std::clamp<std::int64_t>(activeIndex, 0, last) + 1);
    if (frame) {
        // AppleScript bounds are four edges in the order left, top, right, bottom, not an origin
        // and a size.
        auto left = wholeEdge(frame->minX()), top = wholeEdge(frame->minY());
        auto right = wholeEdge(frame->maxX()), bottom = wholeEdge(frame->maxY());
        // A frame that can't be written leaves the window where the browser puts it.
        if (left && top && right && bottom) text += fmt::format("\nset bounds of w to {{{}, {}, {}, {}}}", *left, *top, *right, *bottom);
    }
    // The window's id is the script's result, which `openWindow` hands to its caller.
    return text + "\nactivate\nreturn id of w\nend tell";
}

// Shaped like a failed script run, so callers handle a refusal and a script error the same way.
BrowserSource::Result<void> WebKitSource::refusal(std::string_view what) const {
    return std::unexpected(SourceFailure(ScriptRunner::Failure{-1, fmt::format("{} can't be asked to {}", browser.name, what)}));
}

std::optional<AXWindow> WebKitSource::accessibilityWindow(std::int64_t windowID) const {
    auto app = runningApp();
    if (!app) return std::nullopt;
    auto title = lastActiveTitles.find(windowID);
    auto frame = lastFrames.find(windowID);
    // An empty title begins every window title and so tells nothing, as when no title is remembered.
    const bool byTitle = title != lastActiveTitles.end() && !title->second.empty();
    // The first window that passes either test is taken. Frames must be equal exactly, so a window
    // moved since the last listing can be found by its title alone.
    for (const auto& window : WindowTitles::windows(app->pid, kFallbackAccessibilityTimeout)) {
        if (byTitle && WindowTitles::beginsWith(window.title, title->second)) return window;
        if (frame != lastFrames.end() && window.frame == frame->second) return window;
    }
    return std::nullopt;
}

Task<BrowserSource::Result<void>> WebKitSource::activate(BrowserTab tab) {
    // A script to a browser that quit would start it again.
    if (auto app = running(); !app) co_return std::unexpected(app.error());
    if (dictionary().currentTabWritable) {
        // Not kept compiled, unlike the raise script, since this text changes with the tab's
        // position and address.
        auto bounds = co_await runner.run(activateScript(browser.bundleID, tab.windowID, tab.index, tab.url), false);
        if (!bounds) co_return std::unexpected(SourceFailure(bounds.error()));
        bringForward();
        raiseWindow(tab.windowID, frameFromBounds(*bounds), tab.title);
        co_return Result<void>{};
    }
    // `raise` ignores its context here, so a default one is enough.
    ScriptRunner::Context ordinary;
    auto raised = co_await raise(tab.windowID, ordinary);
    if (!raised) co_return raised;
    // The window is forward already; pressing the tab in its strip is a best effort.
    if (auto window = accessibilityWindow(tab.windowID)) {
        // The result of the press is not looked at: a tab missing from the strip still leaves the
        // command successful.
        if (auto element = AXTabs::find(tab.title, std::nullopt, *window)) platform::accessibility().perform(*element, ax::press);
    }
    co_return Result<void>{};
}

Task<BrowserSource::Result<void>> WebKitSource::raise(std::int64_t windowID, ScriptRunner::Context) {
    if (auto app = running(); !app) co_return std::unexpected(app.error());
    if (dictionary().windowHasBounds) {
        // Kept compiled: the text depends on the window alone, and the tab store raises often.
        auto reply = co_await runner.run(raiseScript(browser.bundleID, windowID), true);
        if (!reply) co_return std::unexpected(SourceFailure(reply.error()));
        bringForward();
        // A name that isn't text becomes "", so the raise goes on with the frame alone.
        raiseWindow(windowID, frameFromBounds((*reply)[0]), (*reply)[1].string().value_or(""));
        co_return Result<void>{};
    }
    // Without bounds in the dictionary no script is sent, and the window is described by what the
    // last listing stored. One that was never listed gives a default frame and an empty title.
    bringForward();
    auto frame = lastFrames.find(windowID);
    auto title = lastActiveTitles.find(windowID);
    raiseWindow(windowID, frame != lastFrames.end() ? frame->second : Rect{},
                title != lastActiveTitles.end() ? title->second : std::string());
    co_return Result<void>{};
}

Task<BrowserSource::Result<void>> WebKitSource::close(BrowserTab tab) {
    if (dictionary().commands.contains("close")) {
        // When the dictionary has "close", a script failure is final; the tab strip below is for
        // browsers without the command.
        auto closed = co_await runner.run(closeTabScript(browser.bundleID, tab.windowID, tab.index, tab.url), false);
        if (!closed) co_return std::unexpected(SourceFailure(closed.error()));
        co_return Result<void>{};
    }
    // A window that can't be recognised and a tab that can't be closed in the strip both end in
    // the refusal.
    if (auto window = accessibilityWindow(tab.windowID); window && AXTabs::close(tab.title, std::nullopt, *window))
        co_return Result<void>{};
    co_return refusal("close a tab");
}

Task<BrowserSource::Result<void>> WebKitSource::closeWindow(std::int64_t windowID) {
    // Windows have no accessibility fallback, so a missing "close" is refused outright.
    if (!dictionary().commands.contains("close")) co_return refusal("close a window");
    auto closed = co_await runner.run(closeWindowScript(browser.bundleID, windowID), false);
    if (!closed) co_return std::unexpected(SourceFailure(closed.error()));
    co_return Result<void>{};
}

Task<BrowserSource::Result<void>> WebKitSource::open(std::string address, std::optional<Profile>) {
    // `this->` is needed because the new local already hides the member function of the same name
    // in its own initializer.
    auto application = this->application();
    if (!application) co_return std::unexpected(application.error());
    // An empty address asks for a new document instead of a page. The profile is ignored on both
    // paths.
    if (address.empty()) {
        auto made = co_await runner.run(newDocumentScript(browser.bundleID), false);
        if (!made) co_return std::unexpected(SourceFailure(made.error()));
        bringForward();
        co_return Result<void>{};
    }
    co_return co_await openWithWorkspace(std::move(address), std::move(*application));
}

Task<BrowserSource::Result<std::optional<std::int64_t>>> WebKitSource::openWindow(std::vector<std::string> addresses,
                                                                                   std::optional<Profile> profile,
                                                                                   std::int64_t activeIndex,
                                                                                   std::optional<Rect> frame,
                                                                                   std::optional<std::string>) {
    // Nothing to open counts as success without a window id, and no script is run.
    if (addresses.empty()) co_return std::optional<std::int64_t>{};
    if (dictionary().commands.contains("make")) {
        auto reply = co_await runner.run(openWindowScript(browser.bundleID, addresses, activeIndex, frame), false);
        if (!reply) co_return std::unexpected(SourceFailure(reply.error()));
        bringForward();
        // A reply that isn't a whole number still counts as success, without an id.
        co_return reply->integer();
    }
    // Without "make" each address opens as the browser opens any link, strictly one after another.
    for (auto& address : addresses) {
        // The first failure ends the loop, and pages opened before it stay open. `activeIndex` and
        // `frame` have no effect on this path, and no window id is known at its end.
        auto opened = co_await open(std::move(address), profile);
        if (!opened) co_return std::unexpected(opened.error());
    }
    co_return std::optional<std::int64_t>{};
}

}  // namespace norvale
