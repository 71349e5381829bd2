/*
 * Builds the command scripts for one browser and runs them, turning a script's failure into this
 * source's own error. Window numbers belong to this source, so selecting and closing first look up
 * the browser's own text for the window. Commands that show a window run their script first, then
 * bring the browser forward and, for an existing window, raise it by its last known frame and a
 * title. Opening a given address takes the workspace instead of a script.
 */
#include "Browsers/AppleScriptText.h"
#include "Browsers/ArcSource.h"
#include "Browsers/OpenWithWorkspace.h"
#include "Platform/Platform.h"
#include "Platform/Workspace.h"

namespace norvale {

namespace {

// Leaves the line open: callers add either " to" and a single command, or line breaks and a block
// that they close with "end tell".
std::string tellLine(const std::string& bundleID) { return "tell application id " + appleScriptLiteral(bundleID); }

}  // namespace

// The tab is selected before the browser is activated, so the right tab is already chosen when the
// browser comes forward. The inner block addresses the window, since the tab is looked up within
// it.
std::string ArcSource::selectScript(const std::string& bundleID, const std::string& windowText, const std::string& tabID) {
    return tellLine(bundleID) + "\n    tell window id " + appleScriptLiteral(windowText) + "\n        select tab id " +
           appleScriptLiteral(tabID) + "\n    end tell\n    activate\nend tell";
}

std::string ArcSource::activateScript(const std::string& bundleID) { return tellLine(bundleID) + " to activate"; }

std::string ArcSource::closeTabScript(const std::string& bundleID, const std::string& windowText, const std::string& tabID) {
    return tellLine(bundleID) + " to close tab id " + appleScriptLiteral(tabID) + " of window id " +
           appleScriptLiteral(windowText);
}

std::string ArcSource::closeWindowScript(const std::string& bundleID, const std::string& windowText) {
    return tellLine(bundleID) + " to close window id " + appleScriptLiteral(windowText);
}

std::string ArcSource::newWindowScript(const std::string& bundleID) { return tellLine(bundleID) + " to make new window"; }

// Each address adds one line that makes a tab, in the order given, so two addresses put two such
// lines between making the window and activating. The window's identifier is returned last because
// openWindow reads it from the reply.
std::string ArcSource::openWindowScript(const std::string& bundleID, const std::vector<std::string>& addresses) {
    std::string text = tellLine(bundleID) + "\nset w to make new window";
    for (const auto& address : addresses) text += "\ntell w to make new tab with properties {URL:" + appleScriptLiteral(address) + "}";
    return text + "\nactivate\nreturn id of w\nend tell";
}

// Command texts change with every tab or window, so none of them is kept compiled.

Task<BrowserSource::Result<void>> ArcSource::activate(BrowserTab tab) {
    // A script to a browser that quit would start it again.
    if (auto app = running(); !app) co_return std::unexpected(app.error());
    // A number this source never gave names no window of this browser.
    auto text = windowText(tab.windowID);
    // Counts as success, since there is no window to act on and no script has failed.
    if (!text) co_return Result<void>{};
    auto selected = co_await runner.run(selectScript(browser.bundleID, *text, tab.tabID), false);
    if (!selected) co_return std::unexpected(SourceFailure(selected.error()));
    // Reached only when the script succeeded. The whole browser comes forward first, then the one
    // window, described by its last frame and the title the tab carried.
    bringForward();
    raiseWindow(tab.windowID, lastFrame(tab.windowID), tab.title);
    co_return Result<void>{};
}

// Needs no window text, because the script activates only the browser; choosing the window is left
// to raiseWindow. The running check still comes before the script, for the same reason as in
// activate.
Task<BrowserSource::Result<void>> ArcSource::raise(std::int64_t windowID, ScriptRunner::Context) {
    if (auto app = running(); !app) co_return std::unexpected(app.error());
    // Scripts always travel on the main script queue, raising or not.
    auto activated = co_await runner.run(activateScript(browser.bundleID), false);
    if (!activated) co_return std::unexpected(SourceFailure(activated.error()));
    bringForward();
    // The caller passes a number and no title, so the last active title recorded for that window
    // is used. Without a record, raiseWindow gets an empty title.
    auto title = lastActiveTitles.find(windowID);
    raiseWindow(windowID, lastFrame(windowID), title != lastActiveTitles.end() ? title->second : std::string());
    co_return Result<void>{};
}

// A window number with no text ends in success before any script is sent. Nothing here brings the
// browser forward, so closing a tab leaves the front application to the script alone.
Task<BrowserSource::Result<void>> ArcSource::close(BrowserTab tab) {
    auto text = windowText(tab.windowID);
    if (!text) co_return Result<void>{};
    auto closed = co_await runner.run(closeTabScript(browser.bundleID, *text, tab.tabID), false);
    if (!closed) co_return std::unexpected(SourceFailure(closed.error()));
    co_return Result<void>{};
}

// Works as close does, except that the script names only the window.
Task<BrowserSource::Result<void>> ArcSource::closeWindow(std::int64_t windowID) {
    auto text = windowText(windowID);
    if (!text) co_return Result<void>{};
    auto closed = co_await runner.run(closeWindowScript(browser.bundleID, *text), false);
    if (!closed) co_return std::unexpected(SourceFailure(closed.error()));
    co_return Result<void>{};
}

// The application is asked for first, so a failure there ends both routes before anything opens.
// An empty address means a new window made by script; any other goes to the workspace together
// with that application. The profile affects neither route.
Task<BrowserSource::Result<void>> ArcSource::open(std::string address, std::optional<Profile>) {
    auto application = this->application();
    if (!application) co_return std::unexpected(application.error());
    if (address.empty()) {
        auto made = co_await runner.run(newWindowScript(browser.bundleID), false);
        if (!made) co_return std::unexpected(SourceFailure(made.error()));
        bringForward();
        co_return Result<void>{};
    }
    co_return co_await openWithWorkspace(std::move(address), std::move(*application));
}

Task<BrowserSource::Result<std::optional<std::int64_t>>> ArcSource::openWindow(std::vector<std::string> addresses,
                                                                                std::optional<Profile>, std::int64_t,
                                                                                std::optional<Rect>,
                                                                                std::optional<std::string>) {
    // An empty list succeeds with no number and no window, unlike open, where an empty address
    // does make one.
    if (addresses.empty()) co_return std::optional<std::int64_t>{};
    auto reply = co_await runner.run(openWindowScript(browser.bundleID, addresses), false);
    if (!reply) co_return std::unexpected(SourceFailure(reply.error()));
    bringForward();
    // The browser answers with the new window's identifier, which gets its number now.
    auto text = reply->string();
    // A reply without text is still a success, because the script itself didn't fail; the caller
    // just gets no number for the window.
    if (!text) co_return std::optional<std::int64_t>{};
    co_return std::optional<std::int64_t>{number(*text)};
}

}  // namespace norvale
