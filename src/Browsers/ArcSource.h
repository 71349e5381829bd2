#pragma once

// The source of the Arc family: browsers that name their windows and tabs with text identifiers, group
// tabs into spaces, and are read and driven with AppleScript texts. The tab model counts windows with
// small integers, so each text window identifier gets a number the first time the source sees it and
// keeps it for the source's life; commands turn the number back into the text. A listing also remembers
// each window's selected-tab title and its frame in the accessibility tree, by which the commands raise
// the window later. Spaces stand in for profiles.

#include "Browsers/BrowserSource.h"
#include "Browsers/ScriptRunner.h"
#include "Browsers/ScriptValue.h"
#include "System/AXWindow.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace norvale {

class ArcSource final : public BrowserSource {
public:
    explicit ArcSource(BrowserKind kind);

    const BrowserKind& kind() const override { return browser; }
    // Listing, switching, closing tabs and opening pages; windows can't be named.
    Capabilities capabilities() const override { return fixedCapabilities; }

    // The spaces seen so far, ordered by name.
    std::vector<Profile> profiles() override;
    Task<Result<std::vector<BrowserTab>>> tabs() override;
    Task<Result<std::optional<BrowserTab>>> frontTab() override;

    Task<Result<void>> activate(BrowserTab tab) override;
    Task<Result<void>> raise(std::int64_t windowID, ScriptRunner::Context context) override;
    Task<Result<void>> close(BrowserTab tab) override;
    Task<Result<void>> open(std::string address, std::optional<Profile> profile) override;
    Task<Result<void>> closeWindow(std::int64_t windowID) override;
    // Always a new, unnamed window at the browser's own place; the new window's number when the browser
    // tells its identifier.
    Task<Result<std::optional<std::int64_t>>> openWindow(std::vector<std::string> addresses,
                                                         std::optional<Profile> profile, std::int64_t activeIndex,
                                                         std::optional<Rect> frame,
                                                         std::optional<std::string> name) override;

    // The accessibility frame at the last listing that paired the window.
    std::optional<Rect> lastFrame(std::int64_t windowID) const override;

    // Reads a listing reply, with the accessibility windows of the browser's process listed just after
    // it: gives new windows their numbers, remembers each window's selected-tab title and space, and the
    // frame of each window paired. A malformed reply never fails: what can't be read is skipped or left
    // empty.
    std::vector<BrowserTab> read(const ScriptValue& reply, const std::vector<AXWindow>& accessibilityWindows);
    // Reads a front-tab reply; none when it names no window and tab.
    std::optional<BrowserTab> readFrontTab(const ScriptValue& reply);

    // The texts sent to the browser. Every value in them is an AppleScript string literal.
    static std::string listingScript(const std::string& bundleID);
    static std::string frontTabScript(const std::string& bundleID);
    static std::string selectScript(const std::string& bundleID, const std::string& windowText, const std::string& tabID);
    static std::string activateScript(const std::string& bundleID);
    static std::string closeTabScript(const std::string& bundleID, const std::string& windowText, const std::string& tabID);
    static std::string closeWindowScript(const std::string& bundleID, const std::string& windowText);
    static std::string newWindowScript(const std::string& bundleID);
    static std::string openWindowScript(const std::string& bundleID, const std::vector<std::string>& addresses);

private:
    static constexpr Capabilities fixedCapabilities =
        Capabilities::listTabs | Capabilities::switchTab | Capabilities::closeTab | Capabilities::openPage;

    // The window number for a browser window identifier, given on first sight.
    std::int64_t number(const std::string& windowText);
    // The browser window identifier for a number; none for a number this source never gave.
    std::optional<std::string> windowText(std::int64_t windowNumber) const;
    Profile spaceProfile(const std::string& title) const;

    BrowserKind browser;
    ScriptRunner runner;
    std::map<std::string, std::int64_t> windowNumbers;
    std::map<std::int64_t, std::string> windowTexts;
    std::map<std::string, Profile> spaces;
    std::map<std::int64_t, std::string> lastActiveTitles;
    std::map<std::int64_t, Rect> lastFrames;
};

}  // namespace norvale
