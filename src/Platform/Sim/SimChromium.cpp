/*
 * Simulates a Chromium browser whose windows and tabs live in a model, while the desktop holds
 * their order and frames. Apple events, scripts, command lines, opened addresses and tab strip
 * changes edit that model under the lock; present then copies title and tab strip out and hands
 * them to the desktop once the lock is released. Reads go the other way: windows() joins the
 * desktop's list with the model by window number. Code holding the lock must queue its desktop
 * calls, as answer does, and a pointer from find is good only while the lock is held. fromScene
 * builds a browser from JSON, then writes its favicon databases.
 */
#include "Platform/Sim/SimChromium.h"

#include "Platform/Sim/BrowserScene.h"
#include "Platform/Sim/ChromiumCodes.h"
#include "Platform/Sim/ChromiumSpecifierResolver.h"
#include "Platform/Sim/FaviconDatabase.h"
#include "Platform/Sim/KnownBrowser.h"
#include "Platform/Sim/ScriptText.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <limits>
#include <regex>

namespace norvale::sim {

namespace {

using namespace chromium_codes;
using Ref = ChromiumSpecifierResolver::Ref;

// Answers a tab or window index outside 1 to the count, in Apple events and in scripts alike.
constexpr int illegalIndex = -1719;

constexpr const char* kNewTabAddress = "chrome://newtab/";
constexpr const char* kNewTabTitle = "New Tab";
constexpr std::string_view kProfileSwitch = "--profile-directory=";
constexpr int writeDenied = -10003;

// Desktop calls made after the model's lock is let go, so the browser never waits for the desktop while
// holding its own lock (the desktop calls back into the browser while holding its own).
using Effects = std::vector<std::function<void()>>;

// Builds a failure reply. Successful replies carry no error number, so its presence is what tells
// the two apart.
AEDesc errorReply(int number, std::optional<std::string> message = std::nullopt) {
    AEDesc reply = AEDesc::record();
    reply.put(ae::errorNumber, AEDesc::int32(number));
    if (message) reply.put(ae::errorString, AEDesc::text(*message));
    return reply;
}

// Reads a frame in either of two forms and turns corners into an origin and a size. The two forms
// order their numbers differently; anything else gives nullopt.
std::optional<Rect> boundsFrom(const AEDesc& desc) {
    // The packed form holds four 16-bit numbers as top, left, bottom, right, so the pairs are
    // swapped: 50, 100, 650, 900 becomes origin (100, 50) and size 800 by 600. The size check
    // keeps memcpy within the data.
    if (desc.descriptorType() == descriptor_type::rectangle && desc.data().size() == 8) {
        std::int16_t e[4];
        std::memcpy(e, desc.data().data(), 8);
        return Rect{{double(e[1]), double(e[0])}, {double(e[3] - e[1]), double(e[2] - e[0])}};
    }
    // The list form runs left, top, right, bottom: {100, 50, 900, 650} gives the same frame as
    // above. List items count from 1.
    if (desc.isList() && desc.count() == 4) {
        double e[4];
        for (int i = 0; i < 4; ++i) {
            auto value = desc.item(i + 1)->doubleValue();
            // One item that can't be read as a number rejects the whole list.
            if (!value) return std::nullopt;
            e[i] = *value;
        }
        return Rect{{e[0], e[1]}, {e[2] - e[0], e[3] - e[1]}};
    }
    return std::nullopt;
}

}  // namespace

// Both handlers capture this, so the browser must stay at one address for as long as events or
// scripts can reach it.
SimChromium::SimChromium(SimDesktop& desktop, SimScripting& scripting, Identity identity, ProfilePlacement placement)
    : SimBrowser(desktop, scripting, std::move(identity)), placement(placement) {
    scripting.setEventHandler(pid(), [this](const AppleEvent& event) { return answer(event); });
    // The parameter was moved into the base class above, so the identifier is read back through
    // this->identity().
    scripting.setScriptHandler(this->identity().bundleIdentifier, [this](const ScriptText& text) { return runScript(text); });
}

SimChromium::~SimChromium() = default;

// Takes no lock, so it can be called with the lock held, as present and answer do. A given name
// wins over the active tab's title; a window with neither has an empty page part.
std::string SimChromium::titleOf(const Window& window) const {
    std::string page = window.givenName;
    if (page.empty() && window.activeTab >= 1 && window.activeTab <= static_cast<int>(window.tabs.size())) {
        page = window.tabs[static_cast<std::size_t>(window.activeTab - 1)].title;
    }
    const std::string& titleName = identity().titleName;
    // Without a title name the page stands alone, and the profile is left out too.
    if (titleName.empty()) return page;
    if (window.profile.empty()) return fmt::format("{} - {}", page, titleName);
    if (placement == ProfilePlacement::beforeTitleName) return fmt::format("{} - {} - {}", page, window.profile, titleName);
    return fmt::format("{} - {} - {}", page, titleName, window.profile);
}

std::string SimChromium::describe(const Window& window) const {
    return fmt::format("window {} of {}", window.id, identity().name);
}

// Call with the lock held. The pointer goes into the model's vector, so adding or removing a
// window can invalidate it.
SimChromium::Window* SimChromium::find(int windowID) {
    for (auto& window : model) {
        if (window.id == windowID) return &window;
    }
    return nullptr;
}

// Call with the lock held, and with a desktop list fetched before the lock was taken.
void SimChromium::dropClosedWindows(const std::vector<SimDesktop::Window>& onDesktop) {
    std::erase_if(model, [&](const Window& window) {
        // Number 0 marks a window that open has put in the model but not yet on the desktop.
        // Without this test an event arriving in between would delete it.
        return window.number != 0 && std::none_of(onDesktop.begin(), onDesktop.end(), [&](const SimDesktop::Window& shown) {
                   return shown.number == window.number;
               });
    });
}

// Takes the lock itself and looks the window up by id, so it can run late: if the window has
// closed meanwhile, it does nothing.
void SimChromium::present(int windowID) {
    std::string title;
    std::optional<SimDesktop::TabStrip> strip;
    std::uint32_t number = 0;
    {
        std::lock_guard guard(lock());
        Window* window = find(windowID);
        if (!window) return;
        number = window->number;
        title = titleOf(*window);
        SimDesktop::TabStrip tabs;
        for (const auto& tab : window->tabs) tabs.titles.push_back(tab.title);
        // The model counts tabs from 1, the desktop's strip from 0: active tab 3 is sent as 2.
        tabs.selected = std::max(0, window->activeTab - 1);
        strip = tabs;
    }
    show(number, title, strip);
}

int SimChromium::addWindow(Window window) {
    const int id = open(std::move(window));
    note(fmt::format("Opened window {} in {}", id, identity().name));
    return id;
}

// Works in steps because the desktop must not be called under the lock: store the window with
// number 0, show it, record the number the desktop gave, then present its title and tabs.
int SimChromium::open(Window window) {
    Rect frame = window.bounds;
    int id = 0;
    {
        std::lock_guard guard(lock());
        if (window.id == 0) window.id = nextWindowID++;
        // An id given by the caller pushes the counter past it, so later picks can't collide:
        // after a window with id 5000 the next one gets 5001. Tabs work the same way below.
        nextWindowID = std::max(nextWindowID, window.id + 1);
        for (auto& tab : window.tabs) {
            if (tab.id == 0) tab.id = nextTabID++;
            nextTabID = std::max(nextTabID, tab.id + 1);
        }
        // The inner max keeps the upper bound at 1 for a window without tabs, as clamp needs its
        // bounds in order. An active tab of 9 among three becomes 3.
        window.activeTab = std::clamp(window.activeTab, 1, std::max(1, static_cast<int>(window.tabs.size())));
        window.number = 0;
        id = window.id;
        model.push_back(window);
    }
    // The title is left empty here; present fills it in once the number is known.
    std::uint32_t number = show(frame, "", std::nullopt);
    {
        std::lock_guard guard(lock());
        // Looked up again, since the lock was released in between and the window may have moved
        // within the model or gone.
        if (Window* added = find(id)) added->number = number;
    }
    present(id);
    return id;
}

// The new tab doesn't become active; a caller that wants it in front follows with selectTab, as
// urlOpened and launchedWith do.
std::optional<int> SimChromium::addTab(int windowID, Tab tab) {
    {
        std::lock_guard guard(lock());
        Window* window = find(windowID);
        if (!window) return std::nullopt;
        if (tab.id == 0) tab.id = nextTabID++;
        nextTabID = std::max(nextTabID, tab.id + 1);
        window->tabs.push_back(tab);
    }
    present(windowID);
    return tab.id;
}

// The index counts from 1. One out of range changes nothing, writes no note and returns false.
bool SimChromium::selectTab(int windowID, int index) {
    {
        std::lock_guard guard(lock());
        Window* window = find(windowID);
        if (!window || index < 1 || index > static_cast<int>(window->tabs.size())) return false;
        window->activeTab = index;
    }
    present(windowID);
    note(fmt::format("Selected tab {} of window {} in {}", index, windowID, identity().name));
    return true;
}

// Searches every window, since a tab id is unique across the browser as long as the browser picks
// it.
bool SimChromium::closeTab(int tabID) {
    int windowID = 0;
    bool windowEmptied = false;
    {
        std::lock_guard guard(lock());
        for (auto& window : model) {
            auto found = std::find_if(window.tabs.begin(), window.tabs.end(), [&](const Tab& tab) { return tab.id == tabID; });
            if (found == window.tabs.end()) continue;
            // Counted from 1, to compare with activeTab.
            int position = static_cast<int>(found - window.tabs.begin()) + 1;
            window.tabs.erase(found);
            // The tab to the right takes the place of a closed active tab, as in the browser.
            if (position < window.activeTab || window.activeTab > static_cast<int>(window.tabs.size())) {
                // Closing tab 1 while tab 3 is active makes the active one 2, the same page as
                // before. Closing active tab 2 of three keeps 2, now the former third; closing
                // active tab 3 of three falls back to 2.
                window.activeTab = std::max(1, window.activeTab - 1);
            }
            windowID = window.id;
            windowEmptied = window.tabs.empty();
            break;
        }
    }
    // 0 can mean "not found" because open replaces an id of 0, so no window in the model has it.
    if (windowID == 0) return false;
    note(fmt::format("Closed tab {} of window {} in {}", tabID, windowID, identity().name));
    // A window whose last tab closes closes too.
    if (windowEmptied) return closeWindow(windowID);
    present(windowID);
    return true;
}

// The window leaves the model first, under the lock, and the desktop second, outside it. Its
// number is saved beforehand for hide.
bool SimChromium::closeWindow(int windowID) {
    std::uint32_t number = 0;
    {
        std::lock_guard guard(lock());
        Window* window = find(windowID);
        if (!window) return false;
        number = window->number;
        std::erase_if(model, [&](const Window& w) { return w.id == windowID; });
    }
    hide(number);
    note(fmt::format("Closed window {} of {}", windowID, identity().name));
    return true;
}

// The result follows the desktop's order and takes its frames, so the bounds stored in the model
// are not what callers see. Windows that are not on the desktop are left out.
std::vector<SimChromium::Window> SimChromium::windows() const {
    // Fetched before the lock is taken, as this asks the desktop.
    const auto onDesktop = desktopWindows();
    std::lock_guard guard(lock());
    std::vector<Window> result;
    for (const auto& shown : onDesktop) {
        for (const auto& window : model) {
            if (window.number != shown.number) continue;
            Window copy = window;
            copy.bounds = shown.frame;
            result.push_back(std::move(copy));
        }
    }
    return result;
}

// Searches the joined list rather than the model, so a window that has left the desktop counts as
// missing. The result is a copy; changing it changes nothing.
std::optional<SimChromium::Window> SimChromium::window(int windowID) const {
    for (auto& window : windows()) {
        if (window.id == windowID) return window;
    }
    return std::nullopt;
}

// Takes over what the user did on the desktop's tab strip. Tabs can vanish this way but are never
// added: extra titles in the strip are ignored.
void SimChromium::tabStripChanged(std::uint32_t number, const std::optional<SimDesktop::TabStrip>& strip) {
    if (!strip) return;
    int windowID = 0;
    {
        std::lock_guard guard(lock());
        for (auto& window : model) {
            if (window.number != number) continue;
            windowID = window.id;
            // A tab closed through its close button: the first title that no longer lines up is gone.
            while (strip->titles.size() < window.tabs.size()) {
                // With tabs A, B, C and a strip of A, C, the titles agree at 0 and part at 1, so B
                // goes. If the whole strip agrees, the tab just past it goes. Each round removes
                // one tab, so the loop ends when the counts match.
                std::size_t gone = 0;
                while (gone < strip->titles.size() && strip->titles[gone] == window.tabs[gone].title) ++gone;
                window.tabs.erase(window.tabs.begin() + static_cast<std::ptrdiff_t>(gone));
            }
            window.activeTab = std::clamp(strip->selected + 1, 1, std::max(1, static_cast<int>(window.tabs.size())));
        }
    }
    // The title follows the selected tab.
    if (windowID != 0) present(windowID);
}

// Opens the address in the front window as a new, selected tab that is still loading, or in a new
// window if none is shown. The address serves as the title.
void SimChromium::urlOpened(const std::string& url) {
    auto front = windows();
    if (front.empty()) {
        addWindow(Window{0, 0, Rect{{100, 100}, {1200, 800}}, "", "", false, {Tab{0, url, url, true}}, 1});
        return;
    }
    if (auto tab = addTab(front.front().id, Tab{0, url, url, true})) {
        // front was copied before the tab was added, so its tab count plus one is the new tab's
        // position.
        selectTab(front.front().id, static_cast<int>(front.front().tabs.size()) + 1);
    }
}

void SimChromium::setIgnoresCommandLines(bool ignores) {
    std::lock_guard guard(lock());
    ignoresCommandLines = ignores;
}

void SimChromium::setDataFolder(std::filesystem::path folder) {
    std::lock_guard guard(lock());
    dataFolder = std::move(folder);
}

// Reads "Local State" afresh on each call, so changes to the file are picked up. No data folder,
// an unreadable file or an unexpected shape gives an empty list, not an error.
std::vector<std::pair<std::string, std::string>> SimChromium::profiles() const {
    std::filesystem::path file;
    {
        std::lock_guard guard(lock());
        if (dataFolder.empty()) return {};
        file = dataFolder / "Local State";
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    // With exceptions off, bad JSON yields a discarded value, which fails the object test below.
    const auto state = nlohmann::json::parse(in, nullptr, false);
    std::vector<std::pair<std::string, std::string>> listed;
    if (!state.is_object() || !state.contains("profile") || !state["profile"].is_object()) return listed;
    const auto& cache = state["profile"].value("info_cache", nlohmann::json::object());
    if (!cache.is_object()) return listed;
    // nlohmann::json keeps object keys sorted, so the profiles come by folder name. That decides
    // which one is first, and writeFavicons relies on the first. An entry without a name goes by
    // its folder.
    for (const auto& [directory, entry] : cache.items()) listed.emplace_back(directory, BrowserScene::text(entry, "name", directory));
    return listed;
}

// If two profiles share a name, the first folder listed wins. Empty when no name matches.
std::string SimChromium::profileDirectory(const std::string& name) const {
    for (const auto& [directory, shown] : profiles())
        if (shown == name) return directory;
    return {};
}

std::string SimChromium::profileName(const std::string& directory) const {
    for (const auto& [folder, shown] : profiles())
        if (folder == directory) return shown;
    return {};
}

// Gathers addresses by profile folder, then writes one database for each. With no profiles listed
// there is nothing to write, and that counts as success.
std::expected<void, std::string> SimChromium::writeFavicons(const std::vector<std::string>& visited) {
    const auto listed = profiles();
    if (listed.empty()) return {};
    std::map<std::string, std::vector<std::string>> pages;
    // The first profile gets an entry even when visited is empty, so its database is written in
    // any case.
    pages[listed.front().first] = visited;
    for (const auto& window : windows()) {
        // What an incognito window shows is kept nowhere.
        if (window.incognito) continue;
        // A window without a profile name counts towards the first profile. One whose name "Local
        // State" doesn't list is skipped, as there is no folder to write to.
        const std::string directory = window.profile.empty() ? listed.front().first : profileDirectory(window.profile);
        if (directory.empty()) continue;
        for (const auto& tab : window.tabs) pages[directory].push_back(tab.url);
    }
    std::filesystem::path folder;
    {
        std::lock_guard guard(lock());
        folder = dataFolder;
    }
    for (const auto& [directory, addresses] : pages) {
        // The first failure ends the loop; databases written before it stay.
        if (auto written = FaviconDatabase::write(folder / directory / "Favicons", addresses); !written) return written;
    }
    return {};
}

// Sorts the arguments into switches and addresses, picks a profile, then reuses that profile's
// front window or opens a new one.
void SimChromium::launchedWith(const std::vector<std::string>& arguments) {
    {
        std::lock_guard guard(lock());
        if (ignoresCommandLines) return;
    }
    std::optional<std::string> directory;
    bool newWindow = false, incognito = false, switches = true;
    std::vector<std::string> addresses;
    for (const auto& argument : arguments) {
        // Only the first "--" ends the switches. Everything after it is an address, even one that
        // begins with a dash or a second "--".
        if (switches && argument == "--") {
            switches = false;
        } else if (switches && argument.starts_with(kProfileSwitch)) {
            // The switch text includes the equals sign, so "--profile-directory=Profile 1" leaves
            // "Profile 1". If given twice, the last one counts.
            directory = argument.substr(kProfileSwitch.size());
        } else if (switches && argument == "--new-window") {
            newWindow = true;
        } else if (switches && argument == "--incognito") {
            incognito = true;
        } else if (!switches || !argument.starts_with("-")) {
            // Switches of no use here are passed over, as the browser passes over those it doesn't know.
            addresses.push_back(argument);
        }
    }
    const auto shownWindows = windows();
    // Without a profile folder the browser opens in the profile of its front window.
    std::string profile;
    // A folder that isn't listed gives an empty name, and the search below then looks for a window
    // that shows no profile.
    if (directory) profile = profileName(*directory);
    else if (!shownWindows.empty()) profile = shownWindows.front().profile;
    const std::string inProfile = profile.empty() ? std::string() : fmt::format(" ({})", profile);
    // Worded before the new tab address is added to the list below, so the note says "a new tab"
    // rather than that address.
    const std::string shown = addresses.empty() ? std::string("a new tab") : fmt::format("{}", fmt::join(addresses, ", "));

    const Window* front = nullptr;
    if (!newWindow && !incognito) {
        for (const auto& window : shownWindows) {
            // shownWindows runs front to back, so this finds the profile's frontmost window.
            // Incognito windows are never reused.
            if (!window.incognito && window.profile == profile) {
                front = &window;
                break;
            }
        }
    }
    if (!front) {
        Window window;
        window.bounds = BrowserScene::frame(nullptr, shownWindows.size());
        window.profile = profile;
        window.incognito = incognito;
        if (addresses.empty()) window.tabs.push_back(Tab{0, kNewTabTitle, kNewTabAddress, false});
        for (const auto& address : addresses) window.tabs.push_back(Tab{0, BrowserScene::pageTitle(address), address, false});
        // Uses open rather than addWindow so that only the fuller note below is written.
        const int id = open(std::move(window));
        note(fmt::format("Opened {} in a new {}window {} of {}{}", shown, incognito ? "incognito " : "", id, identity().name,
                         inProfile));
        return;
    }
    const int id = front->id;
    // Starts at the old tab count and moves on with each added tab, so it ends on the last one:
    // two addresses in a window of three tabs select tab 5.
    int position = static_cast<int>(front->tabs.size());
    if (addresses.empty()) addresses.push_back(kNewTabAddress);
    for (const auto& address : addresses) {
        const bool newTab = address == kNewTabAddress;
        addTab(id, Tab{0, newTab ? kNewTabTitle : BrowserScene::pageTitle(address), address, false});
        ++position;
    }
    selectTab(id, position);
    note(fmt::format("Opened {} in a new tab of window {} of {}{}", shown, id, identity().name, inProfile));
    desktop().raiseWindow(front->number);
}

// Handles get, set and close events. Changes to titles, tabs and bounds reach the model under the
// lock; whatever needs the desktop is queued in effects and run afterwards.
AEDesc SimChromium::answer(const AppleEvent& event) {
    if (event.eventClass != fourCharCode("core")) return errorReply(ae::eventNotHandled);
    const bool get = event.eventID == fourCharCode("getd");
    const bool set = event.eventID == fourCharCode("setd");
    const bool close = event.eventID == fourCharCode("clos");
    if (!get && !set && !close) return errorReply(ae::eventNotHandled);

    // Read before the lock is taken: the desktop's order and frames are the browser's.
    const auto onDesktop = desktopWindows();
    Effects effects;
    AEDesc reply = AEDesc::record();
    {
        std::lock_guard guard(lock());
        // Windows closed on the desktop go first, so specifiers aren't resolved against them.
        dropClosedWindows(onDesktop);

        ChromiumSpecifierResolver resolver(model, onDesktop, [this](const Window& window) { return titleOf(window); });

        // Returns nullopt on success and an error reply otherwise. A change is made only after its
        // value has been checked, so a refused one leaves the model as it was.
        auto setProperty = [&](const Ref& ref, const AEDesc& data) -> std::optional<AEDesc> {
            Window* window = ref.kind == Ref::Kind::property ? resolver.window(ref.window) : nullptr;
            if (!window) return errorReply(ae::noSuchObject);
            if (ref.tab != 0) {
                Tab* tab = resolver.tab(ref.window, ref.tab);
                if (!tab) return errorReply(ae::noSuchObject);
                auto url = data.stringValue();
                // A tab's URL is the only tab property that can be set, and only from a value
                // readable as text.
                if (ref.property != propURL || !url) return errorReply(writeDenied, "Can\u2019t set that property.");
                tab->url = *url;
                // The address stands in as title, and the tab is marked as loading, as for other
                // pages just sent for.
                tab->title = *url;
                tab->loading = true;
                note(fmt::format("Opened {} in tab {} of {}", *url, tab->id, describe(*window)));
                // Captures the id, not the pointer: the effect runs without the lock, when the
                // window may have moved or gone.
                effects.push_back([this, id = window->id] { present(id); });
                return std::nullopt;
            }
            if (ref.property == propActiveIndex) {
                auto index = data.int32Value();
                if (!index || *index < 1 || *index > static_cast<int>(window->tabs.size())) return errorReply(illegalIndex);
                window->activeTab = *index;
                note(fmt::format("Selected tab {} of {}", *index, describe(*window)));
                effects.push_back([this, id = window->id] { present(id); });
                return std::nullopt;
            }
            // Changing the index reorders windows. The order is the desktop's, so the model isn't
            // touched; the effect raises windows instead.
            if (ref.property == propIndex) {
                auto list = resolver.windowsInOrder();
                auto index = data.int32Value();
                if (!index || *index < 1 || *index > static_cast<int>(list.size())) return errorReply(illegalIndex);
                std::vector<std::uint32_t> wanted;
                for (Window* other : list) {
                    if (other != window) wanted.push_back(other->number);
                }
                // Moving C to position 2 among A, B, C starts from the others, A and B, and
                // inserts C at offset 1, giving A, C, B.
                wanted.insert(wanted.begin() + (*index - 1), window->number);
                note(*index == 1 ? fmt::format("Brought {} to the front", describe(*window))
                                 : fmt::format("Moved {} to position {}", describe(*window), *index));
                // Raising from the back leaves the browser's windows in the wanted order.
                effects.push_back([this, wanted, index = *index] {
                    // Bringing a window to the front takes one raise; the others keep their order
                    // behind it.
                    if (index == 1) {
                        desktop().raiseWindow(wanted.front());
                        return;
                    }
                    // For A, C, B this raises B, then C, then A, and each raise puts its window
                    // before the last.
                    for (auto number = wanted.rbegin(); number != wanted.rend(); ++number) desktop().raiseWindow(*number);
                });
                return std::nullopt;
            }
            if (ref.property == propBounds) {
                auto bounds = boundsFrom(data);
                if (!bounds) return errorReply(-1700);
                // Stored in the model and also sent to the desktop, whose frame is the one
                // windows() reports.
                window->bounds = *bounds;
                effects.push_back([this, number = window->number, frame = *bounds] { desktop().setWindowFrame(number, frame); });
                return std::nullopt;
            }
            return errorReply(writeDenied, "Can\u2019t set that property.");
        };

        const AEDesc* direct = event.parameters.param(ae::directObject);
        // An event without a direct object goes on with a default Ref instead of failing here.
        auto target = direct ? resolver.resolve(*direct) : ChromiumSpecifierResolver::Resolved(Ref{});
        if (!target) {
            reply = errorReply(target.error());
        } else if (get) {
            auto value = resolver.valueOf(*target);
            if (value) reply.put(ae::directObject, std::move(*value));
            else reply = errorReply(value.error());
        } else if (set) {
            const AEDesc* data = event.parameters.param(ae::data);
            if (!data) reply = errorReply(-1715);  // a required parameter is missing
            else if (auto failed = setProperty(*target, *data)) reply = *failed;
        } else {
            // A specifier may name several objects. An empty list closes nothing and still gets a
            // plain reply.
            std::vector<Ref> closing = target->kind == Ref::Kind::list ? target->items : std::vector<Ref>{*target};
            for (const auto& ref : closing) {
                // Queued by id, not by position, so closing one tab doesn't shift which tab the
                // next effect means. closeTab and closeWindow take the lock themselves.
                if (ref.kind == Ref::Kind::tab) effects.push_back([this, id = ref.tab] { closeTab(id); });
                else if (ref.kind == Ref::Kind::window) effects.push_back([this, id = ref.window] { closeWindow(id); });
                else reply = errorReply(ae::eventNotHandled);
            }
        }
    }
    // Runs in the order queued, after the lock is released and before the reply goes back, so the
    // sender's next event finds the changes done.
    for (auto& effect : effects) effect();
    return reply;
}

// Goes through the script line by line, matching whole lines against fixed patterns. Lines take
// effect as they are read, so those before a failing one are not undone.
std::expected<AEDesc, ScriptError> SimChromium::runScript(const ScriptText& text) {
    // The one script the program sends: it fills, selects, places and names a window it just opened.
    static const std::regex setWindow(R"(set w to window id (\d+))");
    static const std::regex makeTab(R"re(make new tab at end of tabs of w with properties \{URL:("(?:[^"\\]|\\.)*")\})re");
    // The minus sign is accepted so that an index of -1 gets the "Invalid index" error instead of
    // counting as an unknown line.
    static const std::regex setActive(R"(set active tab index of w to (-?\d+))");
    static const std::regex setBounds(R"(set bounds of w to \{(-?\d+), (-?\d+), (-?\d+), (-?\d+)\})");
    static const std::regex setName(R"re(set given name of w to ("(?:[^"\\]|\\.)*"))re");
    const std::string& name = identity().name;
    auto cannotContinue = [&] { return std::unexpected(ScriptError{ae::eventNotHandled, fmt::format("{} got an error: Can\u2019t continue.", name)}); };

    std::optional<int> windowID;
    bool inTry = false;
    std::smatch found;
    for (const auto& line : text.body) {
        if (std::regex_match(line, found, setWindow)) {
            const std::string digits = found[1].str();
            int id = 0;
            auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
            // The pattern admits digits only, so what can fail here is a number too large for int,
            // such as 99999999999, or an id with no window on the desktop. Both give the same
            // error.
            if (error != std::errc() || end != digits.data() + digits.size() || !window(id)) {
                return std::unexpected(
                    ScriptError{ae::noSuchObject, fmt::format("{} got an error: Can\u2019t get window id {}.", name, digits)});
            }
            windowID = id;
            continue;
        }
        if (line == "try") {
            inTry = true;
            continue;
        }
        if (line == "end try") {
            inTry = false;
            continue;
        }
        // Apart from try and end try, no line may come before the one that sets the window, as the
        // rest act on it.
        if (!windowID) return cannotContinue();
        if (std::regex_match(line, found, makeTab)) {
            // The captured text still has its quotes and escapes; unquote removes them.
            auto url = ScriptText::unquote(found[1].str());
            if (!url) return cannotContinue();
            addTab(*windowID, Tab{0, *url, *url, true});
        } else if (std::regex_match(line, found, setActive)) {
            auto current = window(*windowID);
            int index = std::atoi(found[1].str().c_str());
            // selectTab would refuse a bad index too, but only with false; checking here gives the
            // script its own error.
            if (!current || index < 1 || index > static_cast<int>(current->tabs.size())) {
                return std::unexpected(ScriptError{illegalIndex, fmt::format("{} got an error: Invalid index.", name)});
            }
            selectTab(*windowID, index);
        } else if (std::regex_match(line, found, setBounds)) {
            double e[4];
            for (int i = 0; i < 4; ++i) e[i] = std::atof(found[i + 1].str().c_str());
            // The script gives corners: {100, 50, 900, 650} becomes origin (100, 50) and size 800
            // by 600.
            Rect frame{{e[0], e[1]}, {e[2] - e[0], e[3] - e[1]}};
            std::uint32_t number = 0;
            {
                std::lock_guard guard(lock());
                if (Window* w = find(*windowID)) {
                    w->bounds = frame;
                    number = w->number;
                }
            }
            desktop().setWindowFrame(number, frame);
        } else if (std::regex_match(line, found, setName)) {
            auto given = ScriptText::unquote(found[1].str());
            if (!given) return cannotContinue();
            {
                std::lock_guard guard(lock());
                // The name takes the place of the page title in titleOf, so present must follow to
                // show it.
                if (Window* w = find(*windowID)) w->givenName = *given;
            }
            present(*windowID);
            note(fmt::format("Named window {} of {} \u201c{}\u201d", *windowID, name, *given));
        } else if (!inTry) {
            return cannotContinue();
        }
    }
    return AEDesc::null();
}

// Opens the scene's windows first and writes the favicons last, since those are drawn from the
// pages the windows show. A scene or window that is not an object gives an error and no browser.
std::expected<std::unique_ptr<SimChromium>, std::string> SimChromium::fromScene(SimDesktop& desktop, SimScripting& scripting,
                                                                               const nlohmann::json& scene,
                                                                               std::optional<std::filesystem::path> home) {
    if (!scene.is_object()) return std::unexpected(std::string("a Chromium browser must be a JSON object"));
    auto identity = BrowserScene::identity(scene, {"com.google.Chrome", "Google Chrome", "Google Chrome", ""});
    // Any value other than "before", or none, puts the profile after the title name.
    auto placement = BrowserScene::text(scene, "profileInTitle") == "before" ? ProfilePlacement::beforeTitleName
                                                                            : ProfilePlacement::afterTitleName;
    // Made on the heap because the constructor hands out this; the address stays the same when the
    // pointer is returned.
    auto browser = std::make_unique<SimChromium>(desktop, scripting, identity, placement);
    auto windows = scene.find("windows");
    if (windows != scene.end() && windows->is_array()) {
        std::size_t index = 0;
        for (const auto& entry : *windows) {
            if (!entry.is_object()) return std::unexpected(std::string("a window must be a JSON object"));
            Window window;
            window.bounds = BrowserScene::frame(entry, index++);
            window.profile = BrowserScene::text(entry, "profile");
            window.givenName = BrowserScene::text(entry, "name");
            window.incognito = BrowserScene::flag(entry, "incognito");
            if (auto active = entry.find("active"); active != entry.end() && active->is_number_integer()) {
                // Not checked against the tabs here; open brings it into range.
                window.activeTab = active->get<int>();
            }
            auto tabs = entry.find("tabs");
            if (tabs != entry.end() && tabs->is_array()) {
                for (const auto& tab : *tabs) {
                    std::string url = BrowserScene::text(tab, "url");
                    bool loading = BrowserScene::flag(tab, "loading");
                    // The id of 0 lets open pick one. A tab without a title gets one made from its
                    // address.
                    window.tabs.push_back(Tab{0, BrowserScene::text(tab, "title", BrowserScene::pageTitle(url)), url, loading});
                }
            }
            browser->addWindow(std::move(window));
        }
    }
    BrowserScene::applyBehaviour(*browser, scene);
    // Without a home there is no data folder, so profiles() stays empty and no favicons are
    // written.
    if (home) {
        auto known = KnownBrowser::find(identity.bundleIdentifier);
        const std::string folder =
            BrowserScene::text(scene, "dataFolder", known && known->dataFolder ? *known->dataFolder : std::string());
        // If neither the scene nor the known browser names a folder, it stays unset, and
        // writeFavicons below finds no profiles and succeeds.
        if (!folder.empty()) browser->setDataFolder(*home / "Library" / "Application Support" / folder);
        std::vector<std::string> visited;
        for (const auto& address : BrowserScene::list(scene, "visited"))
            if (address.is_string()) visited.push_back(address.get<std::string>());
        if (auto written = browser->writeFavicons(visited); !written) return std::unexpected(written.error());
    }
    return browser;
}

}  // namespace norvale::sim
