#pragma once

// The source of the WebKit family: browsers whose windows have whole-number identifiers and bounds and
// whose tabs are counted by position. What the browser's scripting dictionary offers decides each text:
// the listing asks only for the window properties the dictionary has, and a command the dictionary lacks
// falls back to the accessibility tree (pressing the tab in the window's tab strip, raising the window by
// the frame and title the last listing saw) or is refused. A window's profile comes from the browser's
// own "profile" property or, failing that, from the window's title in the accessibility tree.

#include "Browsers/BrowserDetection.h"
#include "Browsers/BrowserSource.h"
#include "Browsers/ScriptRunner.h"
#include "Browsers/ScriptValue.h"
#include "System/AXWindow.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norvale {

class WebKitSource final : public BrowserSource {
public:
    WebKitSource(BrowserKind kind, const BrowserDetection& detection);

    const BrowserKind& kind() const override { return browser; }
    // Everything but naming windows when the dictionary lets the current tab be set and has "close";
    // otherwise closing a tab goes through the tab strip and needs accessibility. Worked out on every
    // read, so granting accessibility shows at once.
    Capabilities capabilities() const override;

    // Every profile seen since the source was made, ordered by name.
    std::vector<Profile> profiles() override;
    Task<Result<std::vector<BrowserTab>>> tabs() override;
    Task<Result<std::optional<BrowserTab>>> frontTab() override;

    Task<Result<void>> activate(BrowserTab tab) override;
    Task<Result<void>> raise(std::int64_t windowID, ScriptRunner::Context context) override;
    Task<Result<void>> close(BrowserTab tab) override;
    Task<Result<void>> open(std::string address, std::optional<Profile> profile) override;
    Task<Result<void>> closeWindow(std::int64_t windowID) override;
    Task<Result<std::optional<std::int64_t>>> openWindow(std::vector<std::string> addresses,
                                                         std::optional<Profile> profile, std::int64_t activeIndex,
                                                         std::optional<Rect> frame,
                                                         std::optional<std::string> name) override;

    // The frame from the browser's bounds at the last listing that reported the window.
    std::optional<Rect> lastFrame(std::int64_t windowID) const override;

    // Reads a listing reply, with the accessibility windows of the browser's process listed after it:
    // remembers each window's frame, selected-tab title and profile, and gives the tabs. A malformed reply
    // never fails; what can't be read falls back to zero or empty.
    std::vector<BrowserTab> read(const ScriptValue& reply, const std::vector<AXWindow>& accessibilityWindows);
    // Reads a front-tab reply; none when it names no window with a current tab.
    std::optional<BrowserTab> readFrontTab(const ScriptValue& reply) const;

    // The profile name a window title carries ahead of its selected tab's title ("Work — Inbox" with
    // "Inbox" gives "Work"); none when it carries none.
    static std::optional<std::string> profileName(std::string_view windowTitle, std::string_view activeTitle);

    // What the dictionary of a browser that detection has not read is taken to offer.
    static BrowserDetection::Dictionary defaultDictionary();

    // The texts sent to the browser. Every text value in them is an AppleScript string literal.
    static std::string listingScript(const std::string& bundleID, const BrowserDetection::Dictionary& dictionary);
    static std::string frontTabScript(const std::string& bundleID);
    static std::string activateScript(const std::string& bundleID, std::int64_t windowID, std::int64_t index,
                                      const std::string& address);
    static std::string raiseScript(const std::string& bundleID, std::int64_t windowID);
    static std::string closeTabScript(const std::string& bundleID, std::int64_t windowID, std::int64_t index,
                                      const std::string& address);
    static std::string closeWindowScript(const std::string& bundleID, std::int64_t windowID);
    static std::string newDocumentScript(const std::string& bundleID);
    static std::string openWindowScript(const std::string& bundleID, const std::vector<std::string>& addresses,
                                        std::int64_t activeIndex, std::optional<Rect> frame);

private:
    // Detection's dictionary for the browser, else the default; read afresh by every operation.
    BrowserDetection::Dictionary dictionary() const;
    Profile profileNamed(const std::string& name) const;
    std::optional<Profile> windowProfile(std::int64_t windowID) const;
    // The tab's window in the accessibility tree, for the tab-strip fallbacks.
    std::optional<AXWindow> accessibilityWindow(std::int64_t windowID) const;
    Result<void> refusal(std::string_view what) const;

    BrowserKind browser;
    const BrowserDetection& detection;
    ScriptRunner runner;
    std::map<std::string, Profile> seenProfiles;
    std::map<std::int64_t, std::string> windowProfiles;
    std::map<std::int64_t, Rect> lastFrames;
    std::map<std::int64_t, std::string> lastActiveTitles;
};

}  // namespace norvale
