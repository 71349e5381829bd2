#include "Browsers/FirefoxSource.h"

#include "Foundation/Files.h"
#include "Foundation/Settings.h"
#include "Foundation/Text.h"
#include "Platform/Accessibility.h"
#include "Platform/Platform.h"
#include "Runtime/MainLoop.h"
#include "System/UserDefaults.h"
#include "System/WindowTitles.h"

#include <fmt/format.h>

namespace norvale {

namespace {

// The profile list changes only when the user adds, removes or renames a profile, yet every listing and
// the setup views ask for it.
constexpr double kProfilesAge = 30;

// A listing waits at most this long for the browser's windows, so a hung browser costs one short pause.
constexpr float kListingTimeout = 0.5f;

constexpr std::string_view kTorBundleID = "org.torproject.torbrowser";

// "profiles.ini" may come with any of the platform's line breaks; each one ends a line (so a carriage
// return and line feed give a line and an empty one, which is ignored like any blank line).
std::vector<std::string> lines(std::string_view text) {
    std::vector<std::string> result;
    std::u32string line;
    for (char32_t scalar : text::scalars(text)) {
        if (text::isNewline(scalar)) {
            result.push_back(text::utf8(line));
            line.clear();
        } else {
            line.push_back(scalar);
        }
    }
    result.push_back(text::utf8(line));
    return result;
}

// A profile is taken to have fewer than a thousand windows, so ids of two profiles never meet: the first
// profile's windows are 1001, 1002, ..., the second's 2001, ...
std::int64_t sessionWindowID(std::size_t profilePosition, std::int64_t windowPosition) {
    return static_cast<std::int64_t>(profilePosition + 1) * 1000 + windowPosition;
}

bool droppedEnding(std::string& title, std::string_view ending) {
    if (!text::hasSuffix(title, ending)) return false;
    title = text::droppingSuffix(title, text::characterCount(ending));
    return true;
}

}  // namespace

FirefoxSource::FirefoxSource(BrowserKind kind) : browser(std::move(kind)) {}

Capabilities FirefoxSource::capabilities(bool trusted) {
    Capabilities always = Capabilities::listTabs | Capabilities::openPage;
    if (!trusted) return always;
    return always | Capabilities::switchTab | Capabilities::closeTab;
}

Capabilities FirefoxSource::capabilities() const { return capabilities(platform::accessibility().isProcessTrusted()); }

std::optional<std::string> FirefoxSource::dataRoot() const {
    if (!browser.dataFolder) return std::nullopt;
    return files::joined(files::joined(files::home(), "Library/Application Support"), *browser.dataFolder);
}

bool FirefoxSource::canReadProfiles() {
    readProfiles();
    return !profilesError.has_value();
}

void FirefoxSource::forgetLocalState() { profilesRead.reset(); }

std::vector<FirefoxSource::FirefoxProfile> FirefoxSource::readProfiles() {
    double now = MainLoop::current().now();
    if (profilesRead && now - *profilesRead < kProfilesAge) return profileList;
    // From here on a failure counts as a reading too, so a file that fails isn't read again for 30 s.
    profilesRead = now;

    auto root = dataRoot();
    if (!root) {
        profilesError = fmt::format("no data folder is known for {}", browser.name);
        return {};
    }
    auto text = files::readText(files::joined(*root, "profiles.ini"));
    if (!text) {
        profilesError = text.error().description;
        profileList.clear();
        return {};
    }
    profilesError.reset();
    profileList = parseProfiles(*text, *root);
    return profileList;
}

std::string FirefoxSource::directoryOf(std::string_view folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.remove_suffix(1);
    auto slash = folder.rfind('/');
    return std::string(slash == std::string_view::npos ? folder : folder.substr(slash + 1));
}

std::vector<Profile> FirefoxSource::profiles() {
    std::vector<Profile> result;
    for (const auto& entry : readProfiles()) {
        result.push_back(Profile{.browser = browser.bundleID, .directory = directoryOf(entry.folder), .name = entry.name});
    }
    return result;
}

std::vector<FirefoxSource::FirefoxProfile> FirefoxSource::parseProfiles(std::string_view text, const std::string& root) {
    std::vector<FirefoxProfile> profiles;
    std::optional<std::string> name;
    std::optional<std::string> path;
    bool relative = true;
    bool inProfileSection = false;

    auto closeSection = [&] {
        if (!inProfileSection || !name || !path) return;
        profiles.push_back(FirefoxProfile{.name = *name, .folder = relative ? files::joined(root, *path) : *path});
    };

    for (const auto& raw : lines(text)) {
        std::string line = text::trimmed(raw, text::CharacterClass::whitespace);
        if (line.starts_with("[")) {
            closeSection();
            inProfileSection = line.starts_with("[Profile");
            name.reset();
            path.reset();
            relative = true;
            continue;
        }
        // A key and its value around the first "=" after any leading ones; the value keeps further "="
        // signs. Spaces around the sign stay part of the key and the value, as the browser writes none.
        std::string_view rest(line);
        while (rest.starts_with('=')) rest.remove_prefix(1);
        auto sign = rest.find('=');
        if (sign == std::string_view::npos || sign + 1 == rest.size()) continue;
        std::string_view key = rest.substr(0, sign);
        std::string value(rest.substr(sign + 1));
        if (key == "Name") name = value;
        else if (key == "Path") path = value;
        else if (key == "IsRelative") relative = value != "0";
    }
    closeSection();
    return profiles;
}

std::string FirefoxSource::pageTitle(std::string_view windowTitle, const BrowserKind& browser) {
    std::string title(windowTitle);
    droppedEnding(title, " Private Browsing");
    droppedEnding(title, " (Private Browsing)");

    std::vector<std::string> names;
    if (browser.titleName) names.push_back(*browser.titleName);
    names.push_back(browser.name);
    for (const auto& name : names) {
        for (std::string_view separator : {" \u2014 ", " - ", " \u2013 "}) {
            if (droppedEnding(title, fmt::format("{}{}", separator, name))) return title;
        }
    }
    return title;
}

std::vector<BrowserTab> FirefoxSource::sessionTabs(const BrowserKind& browser, const std::vector<SessionWindow>& windows,
                                                   std::size_t profilePosition, const Profile& profile,
                                                   std::int64_t& windowCounter) {
    std::vector<BrowserTab> tabs;
    std::int64_t windowPosition = 0;
    for (const auto& window : windows) {
        ++windowPosition;
        ++windowCounter;
        std::int64_t windowID = sessionWindowID(profilePosition, windowPosition);
        std::int64_t position = 0;
        for (const auto& tab : window.tabs) {
            ++position;
            tabs.push_back(BrowserTab{.browser = browser,
                                      .windowID = windowID,
                                      .tabID = fmt::format("{}-{}", windowID, position),
                                      .index = position,
                                      .title = tab.title,
                                      .url = tab.url,
                                      .isActiveInWindow = position == window.selected,
                                      .windowOrder = windowCounter,
                                      .isPrivate = window.isPrivate,
                                      .profile = profile});
        }
    }
    return tabs;
}

FirefoxSource::Pairing FirefoxSource::pair(std::vector<BrowserTab>& tabs, const std::vector<AXWindow>& onScreen,
                                           const BrowserKind& browser) {
    // A title leads to the first window, in reading order, with a tab of that title; every tab counts,
    // not only the selected ones, since the session file may lag behind the window.
    std::map<std::string, std::int64_t> firstWindow;
    std::map<std::string, std::set<std::int64_t>> holders;
    // Each window's tabs, in reading order, so that a pairing goes through its own window's tabs only.
    std::map<std::int64_t, std::vector<std::size_t>> tabsOfWindow;
    for (std::size_t index = 0; index < tabs.size(); ++index) {
        const BrowserTab& tab = tabs[index];
        firstWindow.emplace(tab.title, tab.windowID);
        holders[tab.title].insert(tab.windowID);
        tabsOfWindow[tab.windowID].push_back(index);
    }

    Pairing pairing;
    std::map<std::int64_t, int> pairedTimes;
    std::int64_t position = 0;
    for (const auto& window : onScreen) {
        ++position;
        std::string shown = pageTitle(window.title, browser);
        auto found = firstWindow.find(shown);
        if (found == firstWindow.end()) continue;
        std::int64_t windowID = found->second;
        pairing.windows[windowID] = window;
        pairing.titles[windowID] = shown;
        if (holders[shown].size() > 1 || ++pairedTimes[windowID] > 1) pairing.doubtful.insert(windowID);
        for (const std::size_t index : tabsOfWindow[windowID]) {
            BrowserTab& tab = tabs[index];
            bool active = tab.title == shown;
            if (tab.isActiveInWindow == active) continue;
            tab.isActiveInWindow = active;
            tab.windowOrder = position;
        }
    }
    return pairing;
}

bool FirefoxSource::readsTor() const {
    return UserDefaults::app().boolean(settings::readTor.key).value_or(settings::readTor.fallback);
}

std::vector<AXWindow> FirefoxSource::windowsOnScreen() const {
    auto app = runningApp();
    if (!app) return {};
    return WindowTitles::windows(app->pid, kListingTimeout);
}

Task<BrowserSource::Result<std::vector<BrowserTab>>> FirefoxSource::tabs() {
    auto app = runningApp();
    if (!app) co_return std::vector<BrowserTab>{};
    // Tor Browser's pages stay unread unless the user asked for them.
    if (browser.bundleID == kTorBundleID && !readsTor()) co_return std::vector<BrowserTab>{};
    int pid = app->pid;

    auto profileEntries = readProfiles();
    std::vector<BrowserTab> tabs;
    std::map<std::string, std::set<std::int64_t>> titles;
    std::int64_t windowCounter = 0;
    for (std::size_t position = 0; position < profileEntries.size(); ++position) {
        const FirefoxProfile& entry = profileEntries[position];
        auto windows = co_await session(entry);
        if (!windows) co_return std::unexpected(windows.error());
        if (!*windows) continue;
        Profile profile{.browser = browser.bundleID, .directory = directoryOf(entry.folder), .name = entry.name};
        auto read = sessionTabs(browser, **windows, position, profile, windowCounter);
        std::int64_t windowPosition = 0;
        for (const auto& window : **windows) {
            ++windowPosition;
            std::int64_t windowID = sessionWindowID(position, windowPosition);
            auto selected = window.selected;
            bool inRange = selected >= 1 && selected <= static_cast<std::int64_t>(window.tabs.size());
            activeTitles[windowID] = inRange ? window.tabs[static_cast<std::size_t>(selected - 1)].title : std::string();
        }
        for (const auto& tab : read) titles[tab.title].insert(tab.windowID);
        tabs.insert(tabs.end(), read.begin(), read.end());
    }

    axWindows.clear();
    doubtfulWindows.clear();
    titleWindows = std::move(titles);
    if (!platform::accessibility().isProcessTrusted()) co_return tabs;

    Pairing pairing = pair(tabs, WindowTitles::windows(pid, kListingTimeout), browser);
    for (const auto& [windowID, window] : pairing.windows) {
        axWindows[windowID] = window;
        lastFrames[windowID] = window.frame;
        activeTitles[windowID] = pairing.titles[windowID];
    }
    doubtfulWindows = std::move(pairing.doubtful);
    co_return tabs;
}

Task<BrowserSource::Result<std::optional<BrowserTab>>> FirefoxSource::frontTab() {
    co_return std::optional<BrowserTab>{};
}

std::optional<Rect> FirefoxSource::lastFrame(std::int64_t windowID) const {
    if (auto found = lastFrames.find(windowID); found != lastFrames.end()) return found->second;
    return std::nullopt;
}

std::optional<AXWindow> FirefoxSource::window(std::int64_t windowID) {
    if (auto paired = axWindows.find(windowID); paired != axWindows.end()) return paired->second;
    auto title = activeTitles.find(windowID);
    if (title == activeTitles.end()) return std::nullopt;
    for (const auto& window : windowsOnScreen()) {
        if (pageTitle(window.title, browser) == title->second) return window;
    }
    return std::nullopt;
}

std::optional<AXWindow> FirefoxSource::windowToClose(std::int64_t windowID) {
    if (auto paired = axWindows.find(windowID); paired != axWindows.end()) {
        if (doubtfulWindows.contains(windowID)) return std::nullopt;
        return paired->second;
    }
    auto title = activeTitles.find(windowID);
    if (title == activeTitles.end()) return std::nullopt;
    // The page must be that of this session window alone, and shown by one window on screen alone.
    if (auto holders = titleWindows.find(title->second);
        holders != titleWindows.end() && (holders->second.size() != 1 || !holders->second.contains(windowID))) {
        return std::nullopt;
    }
    std::optional<AXWindow> found;
    for (const auto& window : windowsOnScreen()) {
        if (pageTitle(window.title, browser) != title->second) continue;
        if (found) return std::nullopt;
        found = window;
    }
    return found;
}

}  // namespace norvale
