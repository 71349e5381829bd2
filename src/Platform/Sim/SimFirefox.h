#pragma once

// A Firefox-family browser. It has no scripting interface: its windows exist only in the window server
// and the accessibility tree, titled as the browser titles them ("Inbox — Mozilla Firefox", with
// " Private Browsing" after the name in a private window), with their tabs in a strip. What the program
// learns of its tabs it reads from the files the browser keeps in its data folder under the home's
// "Library/Application Support": "profiles.ini", and per profile the crash-recovery session
// "sessionstore-backups/recovery.jsonlz4", which the browser writes again whenever its tabs change.
//
// It starts from the command line as the real one does ("-P <profile>", "-new-window [url]",
// "-new-tab <url>").

#include "Platform/Sim/DesktopChanges.h"
#include "Platform/Sim/FirefoxProfileFiles.h"
#include "Platform/Sim/SimBrowser.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace norvale::sim {

class SimFirefox : public SimBrowser {
public:
    struct Tab {
        std::vector<FirefoxProfileFiles::Entry> history;
        int index = 1;  // 1-based page of `history` shown
        bool hidden = false;
        double lastAccessed = 0;  // milliseconds since 1970

        std::string title() const;
        std::string url() const;
    };
    struct Window {
        std::uint64_t id = 0;
        std::string profile;
        std::vector<Tab> tabs;
        int selected = 1;  // 1-based, among all tabs (hidden ones included, as the session counts them)
        bool isPrivate = false;
        Rect frame;
        std::uint32_t number = 0;  // on the desktop
        std::uint64_t desktopKey() const { return id; }
    };

    static SimBrowser::Identity defaultIdentity();

    // `home` is the simulated home folder; `dataFolder` is relative to its Application Support.
    SimFirefox(SimDesktop& desktop, SimScripting& scripting, std::filesystem::path home,
               SimBrowser::Identity identity, std::string dataFolder);
    SimFirefox(SimDesktop& desktop, SimScripting& scripting, std::filesystem::path home);

    // {"dataFolder": "Firefox", "profiles": ["default-release", "work"], "windows": [{"profile",
    // "private", "frame", "tabs": [{"title", "url", "active", "hidden", "history": [{"title", "url"}]}]}]}
    // and the common keys of `BrowserScene`. The first profile is the default one.
    static std::unique_ptr<SimFirefox> fromScene(SimDesktop& desktop, SimScripting& scripting,
                                                 const std::filesystem::path& home, const nlohmann::json& object);

    std::filesystem::path dataFolder() const;
    std::filesystem::path profileFolder(const std::string& profile) const;

    // Adds a profile to "profiles.ini"; the first one added is the default.
    void addProfile(const std::string& name);
    // A window of `profile` (the default one when empty); answers its id.
    std::uint64_t addWindow(const std::string& profile = {}, bool isPrivate = false, std::optional<Rect> frame = {});
    // Answers the tab's 1-based position.
    int addTab(std::uint64_t window, const std::string& url, const std::string& title = {});
    // The tab at `index` loads another page, which joins its history.
    bool navigate(std::uint64_t window, int index, const std::string& url, const std::string& title = {});
    bool setHidden(std::uint64_t window, int index, bool hidden);
    bool select(std::uint64_t window, int index);
    bool closeTab(std::uint64_t window, int index);
    bool closeWindow(std::uint64_t window);

    // What the browser does when started, or asked again, with these arguments.
    void commandLine(const std::vector<std::string>& arguments);

    // Front to back, as the desktop stacks them.
    std::vector<Window> windows();
    // How many times a session file was written, and why the last write failed (empty when it did not).
    int sessionWrites() const;
    std::string lastWriteError() const;

    void tabStripChanged(std::uint32_t window, const std::optional<SimDesktop::TabStrip>& strip) override;
    void urlOpened(const std::string& url) override;
    void launchedWith(const std::vector<std::string>& arguments) override;

private:
    std::string titleOf(const Window& window) const;
    void publish(const Window& window, DesktopChanges& changes) const;
    void followDesktop();
    Window* find(std::uint64_t id);
    Window& makeWindow(const std::string& profile, bool isPrivate, std::optional<Rect> frame, DesktopChanges& changes);
    Tab makeTab(const std::string& url, const std::string& title) const;
    std::string profileName(const std::string& requested) const;
    // The name of the profile whose folder is `folder`; empty when none is.
    std::string profileAt(const std::string& folder) const;
    void writeProfiles();
    void writeSessions();
    double nowMilliseconds() const;

    std::filesystem::path home;
    std::string folder;
    std::vector<FirefoxProfileFiles::Profile> profiles;
    std::set<std::string> started;  // profiles that have run, and so keep a session file
    std::vector<Window> model;      // front to back
    std::uint64_t nextWindowID = 1;
    double startTime = 0;
    int writes = 0;
    std::string writeError;
};

}  // namespace norvale::sim
