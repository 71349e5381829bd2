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
//
// Given its data folder (where "Local State" names its profiles and each profile has a folder), it keeps
// in each profile's folder the favicon database of the pages its windows show and of the pages it visited
// before, and it answers a command line as the real browser does when it is started, or started again
// while it runs: "--profile-directory=<folder>", "--new-window", "--incognito", and the addresses (after
// "--", or any argument that is not a switch) open in that profile's front window or in a new one.

#include "Platform/Sim/SimBrowser.h"

#include <nlohmann/json.hpp>

#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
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
    // "profileInTitle" ("after" or "before"), "windows": [{"frame", "profile", "incognito", "name",
    // "active", "tabs": [{"title", "url", "loading"}]}], and "visited": [addresses] seen before, whose
    // site icons its favicon databases keep too. Given the home, its data folder is the scene's
    // "dataFolder" or the one the browser is known to keep, under the home's Application Support.
    static std::expected<std::unique_ptr<SimChromium>, std::string> fromScene(
        SimDesktop& desktop, SimScripting& scripting, const nlohmann::json& scene,
        std::optional<std::filesystem::path> home = std::nullopt);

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

    // The browser hands no command line on, as one still starting or being updated does: launching it
    // again opens nothing.
    void setIgnoresCommandLines(bool ignores);

    // Where the browser keeps "Local State" and its profiles' folders.
    void setDataFolder(std::filesystem::path folder);
    // Writes the favicon database of each profile that "Local State" names and a window shows, with the
    // icons of its windows' pages; `visited` go to the first profile's. What went wrong, if anything.
    std::expected<void, std::string> writeFavicons(const std::vector<std::string>& visited = {});
    // The profile folder "Local State" names so, or the name the folder has there; empty when unknown.
    std::string profileDirectory(const std::string& name) const;
    std::string profileName(const std::string& directory) const;

    void tabStripChanged(std::uint32_t window, const std::optional<SimDesktop::TabStrip>& strip) override;
    void urlOpened(const std::string& url) override;
    void launchedWith(const std::vector<std::string>& arguments) override;

private:
    // Folder and name of each profile "Local State" lists, in its order.
    std::vector<std::pair<std::string, std::string>> profiles() const;
    // Opens a window in front of the others without a journal line; returns its id.
    int open(Window window);
    AEDesc answer(const AppleEvent& event);
    std::expected<AEDesc, ScriptError> runScript(const ScriptText& text);
    // Brings the model in line with the desktop: windows closed there are gone.
    void dropClosedWindows(const std::vector<SimDesktop::Window>& onDesktop);
    // Puts the window's title and tab strip on the desktop.
    void present(int windowID);
    Window* find(int windowID);
    std::string describe(const Window& window) const;

    ProfilePlacement placement;
    std::filesystem::path dataFolder;
    bool ignoresCommandLines = false;
    std::vector<Window> model;  // in no particular order; the desktop keeps the order
    int nextWindowID = 1001;
    int nextTabID = 1;
};

}  // namespace norvale::sim
