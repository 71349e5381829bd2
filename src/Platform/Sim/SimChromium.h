#pragma once

// A browser of the Chromium family on the simulated Mac. It answers raw Apple events over its object
// model as a real one does: "core"/"getd", "core"/"setd" and "core"/"clos" on object specifiers built
// from every, index, id and property forms, over windows ("cwin": id, bounds, name, mode, active tab
// index, active tab, index) and tabs ("CrTb": id, title, URL, loading). An object that does not exist
// gives "errn" -1728. It also runs the one script the program sends it, which fills, places and names a
// new window.
//
// Its windows stand on the desktop with titles built as the browser builds them: the active tab's title
// (or the name the user gave the window), " - ", the browser's title name, and the profile name after it
// ("Inbox - Google Chrome - Work") or, for browsers that put it first, before it ("Inbox - Work - Brave").

#include "Platform/Sim/SimBrowser.h"

#include <nlohmann/json.hpp>

#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace norvale::sim {

class SimChromium : public SimBrowser {
public:
    enum class ProfilePlacement { afterTitleName, beforeTitleName };

    struct Tab {
        int id = 0;  // 0: the browser picks one
        std::string title;
        std::string url;
        bool loading = false;
        bool operator==(const Tab&) const = default;
    };

    struct Window {
        int id = 0;  // 0: the browser picks one
        std::uint32_t number = 0;  // on the desktop
        Rect bounds;               // top-left screen coordinates, as the desktop keeps frames
        std::string givenName;
        std::string profile;  // the profile's name as the title shows it; empty: none shown
        bool incognito = false;
        std::vector<Tab> tabs;
        int activeTab = 1;  // from 1
    };

    SimChromium(SimDesktop& desktop, SimScripting& scripting, Identity identity,
                ProfilePlacement placement = ProfilePlacement::afterTitleName);
    ~SimChromium() override;

    // A browser from a scene's object (the members every browser reads, see `BrowserScene`), with
    // "profileInTitle" ("after" or "before") and "windows": [{"frame", "profile", "incognito", "name",
    // "active", "tabs": [{"title", "url", "loading"}]}].
    static std::expected<std::unique_ptr<SimChromium>, std::string> fromScene(SimDesktop& desktop, SimScripting& scripting,
                                                                              const nlohmann::json& scene);

    // Opens a window in front of the others; returns its id.
    int addWindow(Window window);
    // Adds a tab at the end of the window; returns its id, or none when the window does not exist.
    std::optional<int> addTab(int windowID, Tab tab);
    bool selectTab(int windowID, int index);
    bool closeTab(int tabID);
    bool closeWindow(int windowID);

    // Front to back, as the browser numbers them.
    std::vector<Window> windows() const;
    std::optional<Window> window(int windowID) const;

    // The title the browser gives the window.
    std::string titleOf(const Window& window) const;

    void tabStripChanged(std::uint32_t window, const std::optional<SimDesktop::TabStrip>& strip) override;
    void urlOpened(const std::string& url) override;

private:
    AEDesc answer(const AppleEvent& event);
    std::expected<AEDesc, ScriptError> runScript(const ScriptText& text);
    // Brings the model in line with the desktop: windows closed there are gone.
    void dropClosedWindows(const std::vector<SimDesktop::Window>& onDesktop);
    // Puts the window's title and tab strip on the desktop.
    void present(int windowID);
    Window* find(int windowID);
    std::string describe(const Window& window) const;

    ProfilePlacement placement;
    std::vector<Window> model;  // in no particular order; the desktop keeps the order
    int nextWindowID = 1001;
    int nextTabID = 1;
};

}  // namespace norvale::sim
