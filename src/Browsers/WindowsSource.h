#pragma once

// The source of browsers whose tabs can't be scripted: it sees only their windows, through the
// accessibility tree, and lists each window as one tab titled like the window. It can bring such a window
// forward and open addresses through the workspace, and it refuses to close tabs or windows. It runs no
// scripts.

#include "Browsers/BrowserSource.h"
#include "System/AXWindow.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace norvale {

class WindowsSource final : public BrowserSource {
public:
    explicit WindowsSource(BrowserKind kind);

    const BrowserKind& kind() const override { return browser; }
    // Nothing: not even listing counts, since a window is not a tab.
    Capabilities capabilities() const override { return Capabilities{}; }

    std::vector<Profile> profiles() override { return {}; }
    // One tab per titled window wider than 100 points; fails only while accessibility is not granted.
    Task<Result<std::vector<BrowserTab>>> tabs() override;
    Task<Result<std::optional<BrowserTab>>> frontTab() override;

    Task<Result<void>> activate(BrowserTab tab) override;
    Task<Result<void>> raise(std::int64_t windowID, ScriptRunner::Context context) override;
    Task<Result<void>> close(BrowserTab tab) override;
    Task<Result<void>> open(std::string address, std::optional<Profile> profile) override;
    Task<Result<void>> closeWindow(std::int64_t windowID) override;
    // Opens each address in turn; never tells a window.
    Task<Result<std::optional<std::int64_t>>> openWindow(std::vector<std::string> addresses,
                                                         std::optional<Profile> profile, std::int64_t activeIndex,
                                                         std::optional<Rect> frame,
                                                         std::optional<std::string> name) override;

    std::optional<Rect> lastFrame(std::int64_t windowID) const override;

    // Turns the accessibility windows of the browser, in the tree's order, into tabs, and keeps each kept
    // window for raising it later. `windowNumber` gives the window server's number of a window element,
    // none when it can't tell.
    std::vector<BrowserTab> read(const std::vector<AXWindow>& accessibilityWindows,
                                 const std::function<std::optional<std::uint32_t>(AXElement)>& windowNumber);

    // The title without the browser's name at its end: "Inbox — Example" becomes "Inbox".
    static std::string cleanTitle(const std::string& title, const BrowserKind& browser);

private:
    // Brings the browser forward and raises the window listed under the identifier, on the main thread.
    void bringWindowForward(std::int64_t windowID);

    BrowserKind browser;
    std::map<std::int64_t, AXWindow> lastWindows;
};

}  // namespace norvale
