/*
 * Presents the windows of one browser, read from the accessibility tree, as one tab each. A
 * listing runs from tabs() through read(), which also refills lastWindows. Raising a window and
 * lastFrame() look it up there by the identifier handed out then, so they know just the windows of
 * the latest listing. Opening an address needs no listing, as it goes through the workspace.
 */
#include "Browsers/WindowsSource.h"

#include "Browsers/OpenWithWorkspace.h"
#include "Foundation/Text.h"
#include "Platform/Accessibility.h"
#include "Platform/Platform.h"
#include "Platform/Workspace.h"
#include "System/WindowFocus.h"
#include "System/WindowTitles.h"

#include <fmt/format.h>

#include <array>

namespace norvale {

namespace {

constexpr float kListingTimeout = 0.5f;
constexpr float kRaiseTimeout = 0.25f;
// Narrower windows are palettes, pop-ups and the like, not pages.
constexpr double kMinimumWidth = 100;
// Without the window server's number a window is known by its place in the list, which changes when a
// window ahead of it opens or closes.
constexpr std::int64_t kPositionIdentifierBase = 1000;
// The accessibility interface's own number for a disabled interface.
constexpr std::int64_t kAccessibilityDisabled = -25211;

}  // namespace

WindowsSource::WindowsSource(BrowserKind kind) : browser(std::move(kind)) {}

std::string WindowsSource::cleanTitle(const std::string& title, const BrowserKind& browser) {
    // The names are tried in order, the title's own name first, each with the three separators.
    // The first match returns, so at most one ending goes: "A - B - Name" becomes "A - B".
    std::vector<std::string> names;
    if (browser.titleName) names.push_back(*browser.titleName);
    names.push_back(browser.name);
    static constexpr std::array<const char*, 3> separators = {" \u2014 ", " - ", " \u2013 "};
    for (const auto& name : names) {
        for (const char* separator : separators) {
            const std::string ending = separator + name;
            // The ending is measured in characters and not in bytes, since its dash alone can take
            // three bytes in UTF-8.
            if (text::hasSuffix(title, ending)) return text::droppingSuffix(title, text::characterCount(ending));
        }
    }
    // A title that is nothing but the browser's name has no separator before it and stays whole.
    return title;
}

std::vector<BrowserTab> WindowsSource::read(const std::vector<AXWindow>& accessibilityWindows,
                                            const std::function<std::optional<std::uint32_t>(AXElement)>& windowNumber) {
    // Identifiers from an earlier listing stop finding a window here, unless this listing gives
    // them out again.
    lastWindows.clear();
    std::vector<BrowserTab> tabs;
    for (std::size_t i = 0; i < accessibilityWindows.size(); ++i) {
        // The negated comparison below leaves out a width of exactly 100, and one that is not a
        // number.
        const AXWindow& window = accessibilityWindows[i];
        // A window left out still takes its place in the order.
        if (window.title.empty() || !(window.frame.size.width > kMinimumWidth)) continue;
        // Without a number the third window (i = 2) becomes 1002, whether or not the two before it
        // were kept.
        std::int64_t identifier = kPositionIdentifierBase + static_cast<std::int64_t>(i);
        if (auto number = windowNumber(window.element)) identifier = *number;
        // If two windows come out with the same identifier, the later one takes the entry, while
        // both stay in the returned tabs.
        lastWindows.insert_or_assign(identifier, window);
        // A window has just this one tab, so its index is 1 and it is active. The window order
        // counts from 1 and may have gaps: if the second of three windows is left out, the orders
        // are 1 and 3.
        tabs.push_back(BrowserTab{.browser = browser,
                                  .windowID = identifier,
                                  .tabID = fmt::format("window-{}", identifier),
                                  .index = 1,
                                  .title = cleanTitle(window.title, browser),
                                  .url = {},
                                  .isActiveInWindow = true,
                                  .windowOrder = static_cast<std::int64_t>(i + 1),
                                  .isPrivate = false,
                                  .profile = std::nullopt,
                                  .googleAccount = std::nullopt,
                                  .windowName = std::nullopt});
    }
    return tabs;
}

// A browser that isn't running gives an empty list, not a failure, and this is settled before the
// permission is looked at. Both early returns leave lastWindows as the previous listing filled it.
Task<BrowserSource::Result<std::vector<BrowserTab>>> WindowsSource::tabs() {
    auto app = runningApp();
    if (!app) co_return std::vector<BrowserTab>{};
    if (!platform::accessibility().isProcessTrusted())
        co_return std::unexpected(SourceFailure(ScriptRunner::Failure{
            kAccessibilityDisabled, fmt::format("Accessibility is needed to list {}'s windows", browser.name)}));
    co_return read(WindowTitles::windows(app->pid, kListingTimeout), WindowFocus::windowNumber);
}

// Answers with success and no tab, so a caller can tell "not known" from a failure.
Task<BrowserSource::Result<std::optional<BrowserTab>>> WindowsSource::frontTab() {
    co_return std::optional<BrowserTab>{};
}

// The browser comes forward even when the identifier is unknown; just the raising of the single
// window is skipped then.
void WindowsSource::bringWindowForward(std::int64_t windowID) {
    bringForward();
    auto found = lastWindows.find(windowID);
    if (found == lastWindows.end()) return;
    // Nobody waits for the answer: a window that has closed meanwhile simply isn't raised.
    Accessibility& accessibility = platform::accessibility();
    const AXElement element = found->second.element;
    // Set before the two requests below, since it limits how long each may wait for a browser that
    // doesn't respond.
    accessibility.setMessagingTimeout(element, kRaiseTimeout);
    accessibility.setAttribute(element, ax::main, AXValue{true});
    accessibility.perform(element, ax::raise);
}

// Only the window's identifier is used, as the tab stands for the whole window. Success means that
// the browser was running, not that the window was found or raised.
Task<BrowserSource::Result<void>> WindowsSource::activate(BrowserTab tab) {
    if (auto app = running(); !app) co_return std::unexpected(app.error());
    bringWindowForward(tab.windowID);
    co_return Result<void>{};
}

Task<BrowserSource::Result<void>> WindowsSource::raise(std::int64_t windowID, ScriptRunner::Context) {
    if (auto app = running(); !app) co_return std::unexpected(app.error());
    bringWindowForward(windowID);
    co_return Result<void>{};
}

Task<BrowserSource::Result<void>> WindowsSource::close(BrowserTab) {
    co_return std::unexpected(
        SourceFailure(ScriptRunner::Failure{-1, fmt::format("{} can't be asked to close a tab", browser.name)}));
}

Task<BrowserSource::Result<void>> WindowsSource::closeWindow(std::int64_t) {
    co_return std::unexpected(
        SourceFailure(ScriptRunner::Failure{-1, fmt::format("{} can't be asked to close a window", browser.name)}));
}

Task<BrowserSource::Result<void>> WindowsSource::open(std::string address, std::optional<Profile>) {
    // The "this->" is needed: the new variable has the method's name and would otherwise hide it
    // in its own initializer.
    auto application = this->application();
    if (!application) co_return std::unexpected(application.error());
    co_return co_await openWithWorkspace(std::move(address), std::move(*application));
}

Task<BrowserSource::Result<std::optional<std::int64_t>>> WindowsSource::openWindow(std::vector<std::string> addresses,
                                                                                    std::optional<Profile> profile,
                                                                                    std::int64_t, std::optional<Rect>,
                                                                                    std::optional<std::string>) {
    for (auto& address : addresses) {
        // Each address is awaited before the next, and the first failure ends the loop. If the
        // second of three fails, the first has already been handed over and the third is not
        // tried. An empty list succeeds without opening anything.
        auto opened = co_await open(std::move(address), profile);
        if (!opened) co_return std::unexpected(opened.error());
    }
    co_return std::optional<std::int64_t>{};
}

// The frame is the one seen at the latest listing; a window moved since then still answers with
// its old place.
std::optional<Rect> WindowsSource::lastFrame(std::int64_t windowID) const {
    if (auto found = lastWindows.find(windowID); found != lastWindows.end()) return found->second.frame;
    return std::nullopt;
}

}  // namespace norvale
