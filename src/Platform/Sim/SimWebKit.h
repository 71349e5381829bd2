#pragma once

// A WebKit-family browser: windows with whole-number identifiers and bounds, tabs counted from 1 with a
// name and a URL, a writable current tab, and optionally a profile per window. It answers the script
// forms the program builds from its dictionary — the listing (a head, one block per dictionary flag and
// a tail), the front tab, switching to a tab, raising a window, closing a tab or a window, a new
// document and a new window with tabs — with AppleScript's own semantics (a tab index past the last tab
// fails). Any other text fails as a script the system cannot compile.
//
// Its windows show the page title, preceded by the profile and an em dash when the window has one
// ("Work — Inbox"), as the browser's profiles do.

#include "Platform/Sim/DesktopChanges.h"
#include "Platform/Sim/SimBrowser.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <vector>

namespace norvale::sim {

class SimWebKit : public SimBrowser {
public:
    struct Tab {
        std::string name;
        std::string url;
        bool operator==(const Tab&) const = default;
    };
    struct Window {
        std::int64_t id = 0;
        std::vector<Tab> tabs;
        int current = 1;  // 1-based; 0 when the window has no tab
        std::string profile;
        Rect frame;
        std::uint32_t number = 0;  // on the desktop
        std::uint64_t desktopKey() const { return static_cast<std::uint64_t>(id); }
    };
    // What the browser's dictionary offers beyond the base: a "profile" property of windows.
    struct Options {
        bool profiles = false;
    };

    static SimBrowser::Identity defaultIdentity();
    // The scripting dictionary the bundle carries, from which detection classes the browser as WebKit.
    static std::string scriptingDictionary(const Options& options);

    SimWebKit(SimDesktop& desktop, SimScripting& scripting);
    SimWebKit(SimDesktop& desktop, SimScripting& scripting, SimBrowser::Identity identity, Options options);
    ~SimWebKit() override;

    // {"profiles": true, "windows": [{"profile", "frame", "tabs": [{"title", "url", "active"}]}]} and the
    // common keys of `BrowserScene`.
    static std::unique_ptr<SimWebKit> fromScene(SimDesktop& desktop, SimScripting& scripting, const nlohmann::json& object);

    std::int64_t addWindow(const std::string& profile = {}, std::optional<Rect> frame = {});
    // Answers the new tab's index.
    int addTab(std::int64_t window, const std::string& url, const std::string& name = {});
    bool select(std::int64_t window, int index);

    // Front to back, as the desktop stacks them.
    std::vector<Window> windows();

    std::expected<AEDesc, ScriptError> run(const ScriptText& script);

    void tabStripChanged(std::uint32_t window, const std::optional<SimDesktop::TabStrip>& strip) override;
    void urlOpened(const std::string& url) override;

private:
    std::expected<AEDesc, ScriptError> perform(const ScriptText& script, DesktopChanges& changes);
    std::expected<AEDesc, ScriptError> listing(const std::vector<std::string>& body) const;
    std::expected<AEDesc, ScriptError> command(const std::string& text, DesktopChanges& changes);
    std::expected<Window*, ScriptError> window(const std::string& id);
    ScriptError error(int number, const std::string& text) const;

    void publish(const Window& window, DesktopChanges& changes) const;
    Window& makeWindow(const std::string& profile, std::optional<Rect> frame, DesktopChanges& changes);
    void closeTab(Window& window, std::size_t index, DesktopChanges& changes);
    Window* find(std::int64_t id);

    Options offers;
    std::vector<Window> model;  // front to back
    std::int64_t nextWindowID = 5001;
};

}  // namespace norvale::sim
