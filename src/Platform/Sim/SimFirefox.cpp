/*
 * Plays a browser whose windows and tabs live in one list, the model, ordered front to back. The
 * program's edits run inside change: they alter the model, publish the windows to the desktop and
 * rewrite the session files, so that desktop and disk both follow the model. What happens on the
 * desktop comes back through followDesktop and tabStripChanged. Tab positions in the model start
 * at 1 and count hidden tabs, while the desktop's strip starts at 0 and leaves them out, so
 * publish and tabStripChanged translate between the two.
 */
#include "Platform/Sim/SimFirefox.h"

#include "Platform/Sim/BrowserScene.h"
#include "Platform/Sim/KnownBrowser.h"
#include "Runtime/MainLoop.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>

namespace norvale::sim {

namespace {

const char* newTabURL = "about:newtab";
const char* newTabTitle = "New Tab";

}  // namespace

std::string SimFirefox::Tab::title() const {
    // Has to come before the clamp, which needs at least one page for its range to be valid. With
    // three pages, an index of 0 reads the first page and an index of 9 the third.
    if (history.empty()) return {};
    return history[static_cast<std::size_t>(std::clamp(index, 1, static_cast<int>(history.size())) - 1)].title;
}

// Picks the page by the same clamp as title, so both describe one page.
std::string SimFirefox::Tab::url() const {
    if (history.empty()) return {};
    return history[static_cast<std::size_t>(std::clamp(index, 1, static_cast<int>(history.size())) - 1)].url;
}

SimBrowser::Identity SimFirefox::defaultIdentity() {
    return {"org.mozilla.firefox", "Firefox", "Mozilla Firefox", "/Applications/Firefox.app"};
}

SimFirefox::SimFirefox(SimDesktop& desktop, SimScripting& scripting, std::filesystem::path home)
    : SimFirefox(desktop, scripting, std::move(home), defaultIdentity(), "Firefox") {}

SimFirefox::SimFirefox(SimDesktop& desktop, SimScripting& scripting, std::filesystem::path home,
                       SimBrowser::Identity identity, std::string dataFolder)
    : SimBrowser(desktop, scripting, std::move(identity)), home(std::move(home)), folder(std::move(dataFolder)) {
    // Taken once, because every session written later carries this same start time beside its own
    // time of writing.
    startTime = nowMilliseconds();
}

std::unique_ptr<SimFirefox> SimFirefox::fromScene(SimDesktop& desktop, SimScripting& scripting,
                                                  const std::filesystem::path& home, const nlohmann::json& object) {
    auto identity = BrowserScene::identity(object, defaultIdentity());
    auto known = KnownBrowser::find(identity.bundleIdentifier);
    // The scene's own key wins, then the folder known for this bundle identifier, then "Firefox".
    const auto folder = BrowserScene::text(object, "dataFolder", known && known->dataFolder ? *known->dataFolder : "Firefox");
    auto browser = std::make_unique<SimFirefox>(desktop, scripting, home, std::move(identity), folder);
    BrowserScene::applyBehaviour(*browser, object);
    // Profiles come before windows, since a window naming a profile not yet added would fall to
    // the first one, or bring "default-release" into being.
    for (const auto& name : BrowserScene::list(object, "profiles"))
        if (name.is_string()) browser->addProfile(name.get<std::string>());
    std::size_t position = 0;
    for (const auto& window : BrowserScene::list(object, "windows")) {
        const bool isPrivate = BrowserScene::flag(window, "private");
        const auto id = browser->addWindow(BrowserScene::text(window, "profile"), isPrivate,
                                           BrowserScene::frame(window, position++));
        // addTab selects each tab it adds, so the scene's choice is kept aside and selected after
        // the last one. With no tab marked active the last tab stays selected; with several
        // marked, the last of them wins.
        int active = 0;
        for (const auto& tab : BrowserScene::list(window, "tabs")) {
            int index = 0;
            for (const auto& page : BrowserScene::list(tab, "history")) {
                // Zero means the tab isn't open yet, as positions start at 1. The first page opens
                // it and the later ones navigate it, which builds the history in the listed order.
                if (index == 0) index = browser->addTab(id, BrowserScene::text(page, "url"), BrowserScene::text(page, "title"));
                else browser->navigate(id, index, BrowserScene::text(page, "url"), BrowserScene::text(page, "title"));
            }
            // A tab without a history opens on its own address. With a history, its address is one
            // more page on top: two listed pages and a "url" give three pages with the third
            // shown.
            if (index == 0) index = browser->addTab(id, BrowserScene::text(tab, "url"), BrowserScene::text(tab, "title"));
            else if (tab.contains("url")) browser->navigate(id, index, BrowserScene::text(tab, "url"), BrowserScene::text(tab, "title"));
            if (BrowserScene::flag(tab, "hidden")) browser->setHidden(id, index, true);
            if (BrowserScene::flag(tab, "active")) active = index;
        }
        if (active > 0) browser->select(id, active);
    }
    return browser;
}

double SimFirefox::nowMilliseconds() const {
    // Follows the main loop's clock when one is installed, so session times agree with the
    // program's own; its seconds become milliseconds here.
    if (MainLoop::isInstalled()) return MainLoop::current().now() * 1000.0;
    using namespace std::chrono;
    return static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

std::filesystem::path SimFirefox::dataFolder() const { return home / "Library" / "Application Support" / folder; }

// An unknown name gives an empty path here, where profileName would fall back to the first
// profile.
std::filesystem::path SimFirefox::profileFolder(const std::string& profile) const {
    std::lock_guard guard(lock());
    for (const auto& entry : profiles)
        if (entry.name == profile) return dataFolder() / entry.path;
    return {};
}

// Turns any requested name into one that exists, the first profile standing in for an empty or
// unknown name. The result is empty only when there are no profiles, which makeWindow rules out
// before it asks.
std::string SimFirefox::profileName(const std::string& requested) const {
    for (const auto& entry : profiles)
        if (entry.name == requested) return requested;
    return profiles.empty() ? std::string() : profiles.front().name;
}

// "-profile" names the profile by its folder. A folder no entry of "profiles.ini" names would be a profile of
// its own to the browser; here it falls to the first profile, as an unknown name does.
std::string SimFirefox::profileAt(const std::string& folder) const {
    // Both sides are normalized, so that "Profiles/./x" and "Profiles/x" match. The comparison is
    // on text and doesn't look at the disk.
    const auto given = std::filesystem::path(folder).lexically_normal();
    for (const auto& entry : profiles)
        if ((dataFolder() / entry.path).lexically_normal() == given) return entry.name;
    return {};
}

void SimFirefox::writeProfiles() {
    // The install hash is derived from the bundle path, so it changes with the place the browser
    // is installed in.
    auto written = FirefoxProfileFiles::writeProfiles(dataFolder(), profiles, FirefoxProfileFiles::installHash(identity().bundlePath));
    if (!written) writeError = written.error();
}

// Each profile that has run keeps the session of its own windows, in the order they were opened.
void SimFirefox::writeSessions() {
    const double now = nowMilliseconds();
    for (const auto& profile : profiles) {
        // A profile joins this set with its first window and isn't taken out again. One whose
        // windows have all closed therefore still gets a session, now with no windows, instead of
        // keeping its old one on disk.
        if (!started.contains(profile.name)) continue;
        std::vector<const Window*> opened;
        for (const auto& window : model)
            if (window.profile == profile.name) opened.push_back(&window);
        // The model is in stacking order, so the opening order has to be restored. Ids serve for
        // that because makeWindow hands them out in rising order.
        std::sort(opened.begin(), opened.end(), [](const Window* a, const Window* b) { return a->id < b->id; });
        std::vector<FirefoxProfileFiles::Window> session;
        for (const auto* window : opened) {
            FirefoxProfileFiles::Window saved;
            for (const auto& tab : window->tabs)
                saved.tabs.push_back(FirefoxProfileFiles::Tab{tab.history, tab.index, tab.hidden, tab.lastAccessed});
            saved.selected = window->selected;
            saved.isPrivate = window->isPrivate;
            saved.frame = window->frame;
            // Stacking is saved apart from the order of the list. Of three windows in the model
            // the front one gets 3 and the back one 1, counted over the windows of all profiles.
            const auto place = std::find_if(model.begin(), model.end(), [&](const Window& w) { return w.id == window->id; });
            saved.zIndex = static_cast<int>(model.end() - place);
            session.push_back(std::move(saved));
        }
        auto written = FirefoxProfileFiles::writeSession(dataFolder() / profile.path,
                                                         FirefoxProfileFiles::sessionJson(session, startTime, now));
        // Counts the attempt, whether or not it succeeded.
        ++writes;
        writeError = written ? std::string() : written.error();
    }
}

void SimFirefox::addProfile(const std::string& name) {
    std::lock_guard guard(lock());
    // A name already present is left as it is, and "profiles.ini" isn't written again.
    if (std::any_of(profiles.begin(), profiles.end(), [&](const auto& p) { return p.name == name; })) return;
    profiles.push_back({name, "Profiles/" + FirefoxProfileFiles::profileFolderName(name), profiles.empty()});
    writeProfiles();
}

std::string SimFirefox::titleOf(const Window& window) const {
    const auto& shown = identity().titleName.empty() ? identity().name : identity().titleName;
    std::string page;
    // A window without tabs, or whose page has no title, shows the browser's name alone. A private
    // window on "Inbox" reads "Inbox — Mozilla Firefox Private Browsing" with the default
    // identity.
    if (window.selected >= 1 && window.selected <= static_cast<int>(window.tabs.size()))
        page = window.tabs[static_cast<std::size_t>(window.selected - 1)].title();
    std::string title = page.empty() ? shown : page + " \u2014 " + shown;
    if (window.isPrivate) title += " Private Browsing";
    return title;
}

void SimFirefox::publish(const Window& window, DesktopChanges& changes) const {
    // Hidden tabs are not in the strip; the strip counts only the tabs it shows.
    SimDesktop::TabStrip strip;
    // The selected position is read before the title is added, so it equals the number of shown
    // tabs to its left. With tabs A, hidden B and C, and C selected as 3, the strip holds two
    // titles and selects 1. When the selected tab is itself hidden, the strip keeps its initial
    // selection.
    for (std::size_t i = 0; i < window.tabs.size(); ++i) {
        if (window.tabs[i].hidden) continue;
        if (static_cast<int>(i) + 1 == window.selected) strip.selected = static_cast<int>(strip.titles.size());
        strip.titles.push_back(window.tabs[i].title());
    }
    publishFace(window, titleOf(window), std::move(strip), changes);
}

void SimFirefox::followDesktop() {
    // A window closed on the desktop leaves the session too.
    SimBrowser::followDesktop(model, [this] { writeSessions(); });
}

SimFirefox::Window* SimFirefox::find(std::uint64_t id) { return windowWithID(model, id); }

SimFirefox::Tab SimFirefox::makeTab(const std::string& url, const std::string& title) const {
    Tab tab;
    // One page of history suits the tab's initial index of 1. An empty title is replaced by one
    // made from the address.
    tab.history.push_back({url, title.empty() ? BrowserScene::pageTitle(url) : title});
    tab.lastAccessed = nowMilliseconds();
    return tab;
}

// Puts a new window at the front of the model and answers a reference into it. The next insertion
// or removal makes that reference invalid, so callers must finish with it before they make another
// window. Publishing and writing the session are left to them.
SimFirefox::Window& SimFirefox::makeWindow(const std::string& profile, bool isPrivate, std::optional<Rect> frame,
                                           DesktopChanges& changes) {
    // A window must belong to a profile, so the first window of a browser without any creates one.
    if (profiles.empty()) {
        profiles.push_back({"default-release", "Profiles/" + FirefoxProfileFiles::profileFolderName("default-release"), true});
        writeProfiles();
    }
    Window window;
    window.id = nextWindowID++;
    window.profile = profileName(profile);
    window.isPrivate = isPrivate;
    // Without a frame given, the number of windows already open picks the place, much as the
    // window's position does in fromScene.
    window.frame = frame.value_or(BrowserScene::frame(nullptr, model.size()));
    // From here on writeSessions covers this profile.
    started.insert(window.profile);
    model.insert(model.begin(), std::move(window));
    changes.raiseOpened(model.front().id);
    return model.front();
}

std::uint64_t SimFirefox::addWindow(const std::string& profile, bool isPrivate, std::optional<Rect> frame) {
    // Runs before the change begins, so windows already closed on the desktop are out of the model
    // when the new one joins it.
    followDesktop();
    return change(model, [&](DesktopChanges& changes) {
        auto& window = makeWindow(profile, isPrivate, frame, changes);
        publish(window, changes);
        writeSessions();
        return window.id;
    });
}

int SimFirefox::addTab(std::uint64_t id, const std::string& url, const std::string& title) {
    return change(model, [&](DesktopChanges& changes) {
        auto* window = find(id);
        // Zero can't be mistaken for a tab, as positions start at 1.
        if (!window) return 0;
        window->tabs.push_back(makeTab(url, title));
        const int position = static_cast<int>(window->tabs.size());
        window->selected = position;
        publish(*window, changes);
        writeSessions();
        return position;
    });
}

bool SimFirefox::navigate(std::uint64_t id, int index, const std::string& url, const std::string& title) {
    return change(model, [&](DesktopChanges& changes) {
        auto* window = find(id);
        if (!window || index < 1 || index > static_cast<int>(window->tabs.size())) return false;
        auto& tab = window->tabs[static_cast<std::size_t>(index - 1)];
        // A new page drops the pages ahead of the one shown, as following a link after going back does.
        tab.history.resize(static_cast<std::size_t>(std::clamp(tab.index, 0, static_cast<int>(tab.history.size()))));
        tab.history.push_back({url, title.empty() ? BrowserScene::pageTitle(url) : title});
        // With pages a, b, c and b shown, the index is 2: c is dropped, the new page d makes a, b,
        // d, and the index becomes 3. The window's selected tab doesn't change.
        tab.index = static_cast<int>(tab.history.size());
        tab.lastAccessed = nowMilliseconds();
        publish(*window, changes);
        writeSessions();
        return true;
    });
}

bool SimFirefox::setHidden(std::uint64_t id, int index, bool hidden) {
    return change(model, [&](DesktopChanges& changes) {
        auto* window = find(id);
        if (!window || index < 1 || index > static_cast<int>(window->tabs.size())) return false;
        // The tab keeps its place among all tabs, so positions callers hold stay valid and the
        // window's selection doesn't move.
        window->tabs[static_cast<std::size_t>(index - 1)].hidden = hidden;
        publish(*window, changes);
        writeSessions();
        return true;
    });
}

bool SimFirefox::select(std::uint64_t id, int index) {
    return change(model, [&](DesktopChanges& changes) {
        auto* window = find(id);
        if (!window || index < 1 || index > static_cast<int>(window->tabs.size())) return false;
        window->selected = index;
        window->tabs[static_cast<std::size_t>(index - 1)].lastAccessed = nowMilliseconds();
        publish(*window, changes);
        writeSessions();
        return true;
    });
}

bool SimFirefox::closeTab(std::uint64_t id, int index) {
    return change(model, [&](DesktopChanges& changes) {
        auto* window = find(id);
        if (!window || index < 1 || index > static_cast<int>(window->tabs.size())) return false;
        window->tabs.erase(window->tabs.begin() + (index - 1));
        if (window->tabs.empty()) {
            // The desktop number is read before the window leaves the model, since the erase makes
            // the pointer invalid. Zero means there is no desktop window to close.
            if (window->number != 0) changes.close(window->number);
            std::erase_if(model, [&](const Window& w) { return w.id == id; });
        } else {
            // Keeps the selection on the same tab when one before it goes: with 3 selected,
            // closing 1 gives 2. Closing the selected tab passes the selection to its right
            // neighbour, which takes over its position, or to the new last tab when it was the
            // last: closing 3 of 3 gives 2.
            if (index < window->selected || window->selected > static_cast<int>(window->tabs.size())) --window->selected;
            publish(*window, changes);
        }
        note(fmt::format("Closed tab {} of window {} in {}", index, id, identity().name));
        writeSessions();
        return true;
    });
}

bool SimFirefox::closeWindow(std::uint64_t id) {
    return change(model, [&](DesktopChanges& changes) {
        auto* window = find(id);
        if (!window) return false;
        // As in closeTab, the number has to be read before the window is erased.
        if (window->number != 0) changes.close(window->number);
        std::erase_if(model, [&](const Window& w) { return w.id == id; });
        writeSessions();
        return true;
    });
}

void SimFirefox::commandLine(const std::vector<std::string>& arguments) {
    followDesktop();
    change(model, [&](DesktopChanges& changes) {
        std::string profile;
        // A first pass finds the profile, so it holds for the whole line even when it is named
        // after the pages to open. The last one named wins, and an option at the very end has no
        // value and is passed over.
        for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
            if (arguments[i] == "-P") profile = arguments[i + 1];
            else if (arguments[i] == "-profile") profile = profileAt(arguments[i + 1]);
        }
        profile = profileName(profile);
        // The model runs front to back, so the first match is the frontmost. Private windows are
        // skipped, which keeps pages from the command line out of them.
        auto frontOf = [&]() -> Window* {
            for (auto& window : model)
                if (window.profile == profile && !window.isPrivate) return &window;
            return nullptr;
        };
        // Changes the model without publishing; all windows are published together further down.
        auto openTab = [&](Window& window, const std::string& url) {
            window.tabs.push_back(url.empty() ? makeTab(newTabURL, newTabTitle) : makeTab(url, {}));
            window.selected = static_cast<int>(window.tabs.size());
        };
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            const auto& argument = arguments[i];
            // A following word that begins with "-" is the next option, not a value. "-new-window"
            // then opens the new-tab page, while "-new-tab" opens nothing by itself.
            const bool hasValue = i + 1 < arguments.size() && !arguments[i + 1].starts_with("-");
            if (argument == "-P" || argument == "-profile") {
                // Steps over the value, which would otherwise be opened as a page.
                ++i;
            } else if (argument == "-new-window") {
                openTab(makeWindow(profile, false, std::nullopt, changes), hasValue ? arguments[++i] : std::string());
            } else if ((argument == "-new-tab" && hasValue) || !argument.starts_with("-")) {
                // A bare word counts as an address, just as one after "-new-tab" does. For the
                // option the index moves on, so its address isn't opened a second time.
                const auto url = argument.starts_with("-") ? arguments[++i] : argument;
                auto* window = frontOf();
                openTab(window ? *window : makeWindow(profile, false, std::nullopt, changes), url);
            }
        }
        // Started with nothing to open, the browser shows a window of its own.
        if (!frontOf()) openTab(makeWindow(profile, false, std::nullopt, changes), {});
        for (const auto& window : model) publish(window, changes);
        changes.activate();
        note(fmt::format("Started {} with {} arguments", identity().name, arguments.size()));
        writeSessions();
    });
}

std::vector<SimFirefox::Window> SimFirefox::windows() {
    // Desktop closings are taken in first, before the lock is held here. The answer is a copy made
    // under the lock, so later changes don't reach it.
    followDesktop();
    std::lock_guard guard(lock());
    return model;
}

int SimFirefox::sessionWrites() const {
    std::lock_guard guard(lock());
    return writes;
}

std::string SimFirefox::lastWriteError() const {
    std::lock_guard guard(lock());
    return writeError;
}

void SimFirefox::tabStripChanged(std::uint32_t number, const std::optional<SimDesktop::TabStrip>& strip) {
    change(model, [&](DesktopChanges& changes) {
        // The desktop knows windows by number, not by the browser's own id. A number no window has
        // is ignored.
        auto it = std::find_if(model.begin(), model.end(), [&](const Window& w) { return w.number == number; });
        if (it == model.end()) return;
        // No strip, or one without tabs, means the window is gone. The desktop reported it, so it
        // is only dropped from the model and not closed there again.
        if (!strip || strip->titles.empty()) {
            model.erase(it);
            writeSessions();
            return;
        }
        // Strip positions count only the tabs shown.
        std::vector<std::size_t> shown;
        // Titles as they stood before the change, each at the same position as its tab's index in
        // the list above, so that a position in one serves for the other.
        std::vector<std::string> titles;
        for (std::size_t i = 0; i < it->tabs.size(); ++i) {
            if (it->tabs[i].hidden) continue;
            shown.push_back(i);
            titles.push_back(it->tabs[i].title());
        }
        // Comparing the old titles with the new strip yields the strip position of a closed tab,
        // which is mapped to its place among all tabs before erasing.
        if (auto closed = DesktopChanges::closedTab(titles, *strip)) {
            const auto index = shown[*closed];
            it->tabs.erase(it->tabs.begin() + static_cast<std::ptrdiff_t>(index));
            shown.erase(shown.begin() + static_cast<std::ptrdiff_t>(*closed));
            // Tabs behind the erased one moved down by one. With A, hidden B, C and D the map is
            // 0, 2, 3; closing C at strip position 1 leaves 0, 3, and this makes it 0, 2, where D
            // now is.
            for (std::size_t k = *closed; k < shown.size(); ++k) --shown[k];
        }
        // A negative position counts as 0, since converting it to an unsigned number would give a
        // huge one. A position past the shown tabs leaves the selection alone.
        const auto selected = static_cast<std::size_t>(std::max(strip->selected, 0));
        if (selected < shown.size()) {
            it->selected = static_cast<int>(shown[selected]) + 1;
            it->tabs[shown[selected]].lastAccessed = nowMilliseconds();
        }
        // The desktop titles a pressed window with the tab's own title; the browser's name goes back on.
        publish(*it, changes);
        writeSessions();
    });
}

// Naming no profile, this opens the page in the front ordinary window of the first profile, or in
// a new window when it has none.
void SimFirefox::urlOpened(const std::string& url) { commandLine({"-new-tab", url}); }

void SimFirefox::launchedWith(const std::vector<std::string>& arguments) { commandLine(arguments); }

}  // namespace norvale::sim
