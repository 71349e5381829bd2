/*
 * Drives the browser from outside, by command line for opening and by the Accessibility API for
 * everything that touches windows and tabs already there. Opening turns addresses into switches,
 * puts the profile's switch before them and hands the result to the system's open tool, so a
 * refused address or profile stops the work before anything is launched. Switching, raising and
 * closing first look a window up by its ID, then act on its element or on a tab matched by title
 * and index. Failures come back as values with a message that can name the browser or profile
 * concerned.
 */
#include "Browsers/FirefoxSource.h"

#include "Browsers/CommandLineAddress.h"
#include "Platform/Accessibility.h"
#include "Platform/Platform.h"
#include "Platform/Tools.h"
#include "Platform/Workspace.h"
#include "System/AXTabs.h"

#include <fmt/format.h>

#include <algorithm>

namespace norvale {

namespace {

constexpr const char* kOpenTool = "/usr/bin/open";

// A raised window waits at most this long on each message, so a hung browser holds the main loop briefly.
constexpr float kRaiseTimeout = 0.25f;

// The code that activate and close fail with, borrowed from the Accessibility API's own error for
// disabled access; the other failures built here carry -1.
constexpr std::int64_t kAccessibilityNeeded = static_cast<std::int64_t>(AXError::apiDisabled);

// The timeout is set first so that it covers the two messages after it. Their results are dropped:
// a window that refuses either one doesn't fail the caller.
void raiseElement(AXElement element) {
    Accessibility& accessibility = platform::accessibility();
    accessibility.setMessagingTimeout(element, kRaiseTimeout);
    accessibility.setAttribute(element, ax::main, AXValue{true});
    accessibility.perform(element, ax::raise);
}

}  // namespace

// Builds the open tool's whole argument list; what follows "--args" goes to the browser itself. A
// profile named Work and the arguments "-new-tab", address give: -na, application path, --args,
// -P, Work, -new-tab, address. No profile, or one with an empty name, adds no switch.
ScriptRunner::Result<std::vector<std::string>> FirefoxSource::launchArguments(const std::string& applicationPath,
                                                                              const std::vector<std::string>& arguments,
                                                                              const std::optional<Profile>& profile,
                                                                              const std::vector<FirefoxProfile>& listed) {
    std::vector<std::string> result{"-na", applicationPath, "--args"};
    if (profile && profile->name.starts_with('-')) {
        // The browser takes the value after "-P" as a name only when it doesn't begin with "-"; after
        // "-profile" it takes a path, and an absolute one can't pass for a switch.
        auto folder = std::ranges::find_if(listed, [&](const FirefoxProfile& entry) {
            // An empty directory is ruled out first, since it could otherwise equal the
            // directoryOf of an unrelated folder and open the wrong profile.
            return !profile->directory.empty() && entry.folder.starts_with('/') &&
                   directoryOf(entry.folder) == profile->directory;
        });
        if (folder == listed.end()) {
            return std::unexpected(ScriptRunner::Failure{
                -1, fmt::format("the profile \u201c{}\u201d can't be opened: its name would pass for one of the browser's "
                                "switches, and its folder isn't known",
                                profile->name)});
        }
        result.push_back("-profile");
        result.push_back(folder->folder);
    } else if (profile && !profile->name.empty()) {
        result.push_back("-P");
        result.push_back(profile->name);
    }
    result.insert(result.end(), arguments.begin(), arguments.end());
    return result;
}

// An empty address asks for a new window and skips the address check, as there is nothing to
// check. The browser's name serves only the refusal's message.
ScriptRunner::Result<std::vector<std::string>> FirefoxSource::openArguments(const std::string& address,
                                                                            std::string_view browserName) {
    if (address.empty()) return std::vector<std::string>{"-new-window"};
    if (!isCommandLineAddress(address)) return std::unexpected(refusedAddress(address, browserName));
    return std::vector<std::string>{"-new-tab", address};
}

// Two addresses A and B give: -new-window, A, -new-tab, B. An empty list gives no arguments at
// all, which openWindow rules out beforehand.
ScriptRunner::Result<std::vector<std::string>> FirefoxSource::openWindowArguments(const std::vector<std::string>& addresses,
                                                                                  std::string_view browserName) {
    std::vector<std::string> arguments;
    for (const auto& address : addresses) {
        // One refused address refuses the window: a window with some of its tabs missing would pass for
        // the one asked for.
        if (!isCommandLineAddress(address)) return std::unexpected(refusedAddress(address, browserName));
        // The list is empty only for the first address, because each round adds a switch and an
        // address.
        arguments.push_back(arguments.empty() ? "-new-window" : "-new-tab");
        arguments.push_back(address);
    }
    return arguments;
}

// Shared by open and openWindow. When no application is found for the bundle ID, nothing is
// launched and the result is still success. The profiles are read only when one was asked for,
// since launchArguments looks at them for no other case.
BrowserSource::Result<void> FirefoxSource::launch(const std::vector<std::string>& arguments,
                                                  const std::optional<Profile>& profile) {
    auto applicationPath = platform::workspace().urlForApplication(browser.bundleID);
    if (!applicationPath) return {};
    auto listed = profile ? readProfiles() : std::vector<FirefoxProfile>{};
    auto launchWith = launchArguments(*applicationPath, arguments, profile, listed);
    if (!launchWith) return std::unexpected(launchWith.error());
    auto launched = platform::tools().launch(kOpenTool, *launchWith);
    if (!launched) return std::unexpected(SourceFailure::other(launched.error().description));
    return {};
}

// The window is looked up before the browser comes forward, so a failure leaves the screen as it
// was.
Task<BrowserSource::Result<void>> FirefoxSource::activate(BrowserTab tab) {
    std::optional<AXWindow> found;
    if (platform::accessibility().isProcessTrusted()) found = window(tab.windowID);
    if (!found) {
        co_return std::unexpected(ScriptRunner::Failure{
            kAccessibilityNeeded, fmt::format("Accessibility is needed to switch a {} tab", browser.name)});
    }
    bringForward();
    raiseElement(found->element);
    // A tab missing from the strip leaves the window raised, which is still the right window.
    if (auto element = AXTabs::find(tab.title, tab.index, *found)) platform::accessibility().perform(*element, ax::press);
    co_return Result<void>{};
}

// Raising is best effort: when the window isn't found, the browser has still come forward and the
// call succeeds.
Task<BrowserSource::Result<void>> FirefoxSource::raise(std::int64_t windowID, ScriptRunner::Context) {
    bringForward();
    if (auto found = window(windowID)) raiseElement(found->element);
    co_return Result<void>{};
}

// A missing permission, a window not found and a tab that couldn't be closed all end in the one
// failure below.
Task<BrowserSource::Result<void>> FirefoxSource::close(BrowserTab tab) {
    if (platform::accessibility().isProcessTrusted()) {
        if (auto found = windowToClose(tab.windowID); found && AXTabs::close(tab.title, tab.index, *found)) {
            co_return Result<void>{};
        }
    }
    co_return std::unexpected(ScriptRunner::Failure{
        kAccessibilityNeeded, fmt::format("{}'s tab strip couldn't be read to close the tab", browser.name)});
}

Task<BrowserSource::Result<void>> FirefoxSource::closeWindow(std::int64_t windowID) {
    auto found = windowToClose(windowID);
    if (!found) co_return std::unexpected(ScriptRunner::Failure{-1, fmt::format("the {} window wasn't found", browser.name)});
    auto button = platform::accessibility().attribute(found->element, ax::closeButton);
    // The attribute may be absent or hold another type, and both leave this pointer null. It
    // points into `button`, which must outlive its use.
    const AXElement* element = button ? std::get_if<AXElement>(&*button) : nullptr;
    if (!element) {
        co_return std::unexpected(
            ScriptRunner::Failure{-1, fmt::format("the {} window has no close button to press", browser.name)});
    }
    if (platform::accessibility().perform(*element, ax::press) != AXError::success) {
        co_return std::unexpected(
            ScriptRunner::Failure{-1, fmt::format("the {} window's close button couldn't be pressed", browser.name)});
    }
    co_return Result<void>{};
}

Task<BrowserSource::Result<void>> FirefoxSource::open(std::string address, std::optional<Profile> profile) {
    auto arguments = openArguments(address, browser.name);
    if (!arguments) co_return std::unexpected(arguments.error());
    co_return launch(*arguments, profile);
}

// An empty ID inside a success means the window was asked for but its ID isn't known; a failure is
// a separate result. The last three parameters are unnamed because the command line built here
// carries none of them.
Task<BrowserSource::Result<std::optional<std::int64_t>>> FirefoxSource::openWindow(std::vector<std::string> addresses,
                                                                                   std::optional<Profile> profile,
                                                                                   std::int64_t, std::optional<Rect>,
                                                                                   std::optional<std::string>) {
    using WindowID = std::optional<std::int64_t>;
    if (addresses.empty()) co_return WindowID{};
    auto arguments = openWindowArguments(addresses, browser.name);
    if (!arguments) co_return std::unexpected(arguments.error());
    auto launched = launch(*arguments, profile);
    if (!launched) co_return std::unexpected(launched.error());
    co_return WindowID{};
}

}  // namespace norvale
