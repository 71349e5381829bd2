#pragma once

// An Arc-like browser: windows and tabs named by text identifiers, tabs grouped in spaces, incognito
// windows, and an AppleScript dictionary of its own (no raw object model). It answers the script forms
// the program sends — the listing, the front tab, selecting a tab, activating, closing a tab or a window,
// making a new window and a new window with tabs — and fails any other text as a script the system
// cannot compile.
//
// Its windows show the selected tab's title alone, as Arc's do, with the tabs in a strip.

#include "Platform/Sim/DesktopChanges.h"
#include "Platform/Sim/SimBrowser.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <vector>

namespace norvale::sim {

class SimArc : public SimBrowser {
public:
    struct Tab {
        std::string id;
        std::string title;
        std::string url;
        bool operator==(const Tab&) const = default;
    };
    struct Window {
        std::string id;
        bool incognito = false;
        std::string space;  // the active space's title
        std::vector<Tab> tabs;
        std::string activeTab;  // the selected tab's id; empty when the window has no tab
        Rect frame;
        std::uint32_t number = 0;  // on the desktop
        std::uint64_t key = 0;
        std::uint64_t desktopKey() const { return key; }
    };

    static SimBrowser::Identity defaultIdentity();
    // The scripting dictionary the bundle carries, from which detection classes the browser as Arc-like.
    static const std::string& scriptingDictionary();

    SimArc(SimDesktop& desktop, SimScripting& scripting, SimBrowser::Identity identity = defaultIdentity());
    ~SimArc() override;

    // A browser from a scene object: {"windows": [{"space", "incognito", "frame", "tabs": [{"title",
    // "url", "active"}]}]} and the common keys of `BrowserScene`.
    static std::unique_ptr<SimArc> fromScene(SimDesktop& desktop, SimScripting& scripting, const nlohmann::json& object);

    // Test and scene set-up. Each answers the new object's identifier.
    std::string addWindow(const std::string& space = {}, bool incognito = false, std::optional<Rect> frame = {});
    std::string addTab(const std::string& windowID, const std::string& url, const std::string& title = {});
    bool select(const std::string& windowID, const std::string& tabID);

    // Front to back, as the desktop stacks them.
    std::vector<Window> windows();

    // What the browser does with a script the system routes to it.
    std::expected<AEDesc, ScriptError> run(const ScriptText& script);

    void tabStripChanged(std::uint32_t window, const std::optional<SimDesktop::TabStrip>& strip) override;
    void urlOpened(const std::string& url) override;

private:
    std::expected<AEDesc, ScriptError> perform(const ScriptText& script, DesktopChanges& changes);
    std::expected<AEDesc, ScriptError> command(const std::string& text, DesktopChanges& changes);
    ScriptError cannotGet(const std::string& what) const;

    void publish(const Window& window, DesktopChanges& changes) const;
    Window* find(const std::string& windowID);
    Window& makeWindow(const std::string& space, bool incognito, std::optional<Rect> frame, DesktopChanges& changes);
    Tab& makeTab(Window& window, const std::string& url, const std::string& title);
    std::string nextID(char prefix);

    std::vector<Window> model;  // front to back
    std::uint64_t serial = 0;
};

}  // namespace norvale::sim
