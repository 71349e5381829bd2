// The recent-first list shown while the panel shortcut is pressed again with its modifiers held, and the
// texts and tests other parts of the panel put on screen: the bottom bar's count, whether the account
// chips show, the detail lines of window rows and the headers of the By Window sections.

#include "Panel/PanelModel.h"

#include "Foundation/OutsideText.h"
#include "Tab/BrowserRegistry.h"
#include "Panel/JoinedText.h"
#include "Runtime/Localized.h"
#include "Runtime/MainLoop.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace norvale {

std::vector<PanelModel::Section> PanelModel::cycleSections() {
    // The window in front when cycling starts is where a release with the first row selected goes back
    // from, so it must be in the history before the list is read.
    history.noteCurrentIfUnrecorded();
    std::vector<Place> places = history.behind();

    std::unordered_set<std::string> placeTabs;
    std::unordered_set<std::uint32_t> placeWindows;
    for (const Place& place : places) {
        if (place.tab) placeTabs.insert(place.tab->recentKey());
        if (place.windowID) placeWindows.insert(*place.windowID);
    }
    // The tab used last is the one the user is looking at.
    const auto& recents = store.recents();
    const std::optional<std::string> lastUsed = recents.empty() ? std::nullopt : std::optional(recents.front());

    std::vector<Item> rows;
    for (Place& place : places) rows.push_back(Item{std::move(place)});
    const Index& searchIndex = currentIndex();
    for (const Searchable& entry : searchIndex.recentFirst) {
        const std::string key = entry.tab().recentKey();
        if (placeTabs.contains(key) || key == lastUsed) continue;
        rows.push_back(tabItem(entry.tab()));
    }
    for (const AppEntry& entry : searchIndex.appWindows) {
        if (entry.window.windowID && placeWindows.contains(*entry.window.windowID)) continue;
        rows.push_back(Item{entry.window});
    }
    if (rows.empty()) return {};
    return {Section{"cycle", tr("Recent first", "A section title: tabs, most recently used first"), std::move(rows)}};
}

bool PanelModel::showsChips() {
    if (cycling()) return false;
    (void)store.tabs();
    const Index& searchIndex = currentIndex();
    return searchIndex.chips.size() > 1 || searchIndex.partlyKnown;
}

std::string PanelModel::countLabel() {
    if (mode() == Mode::saved) {
        return trPlural("{} saved window", "{} saved windows", static_cast<long long>(saved.entries().size()),
                        "The bottom bar's count of saved windows; plural");
    }
    const std::string tabs = trPlural("{} tab", "{} tabs", static_cast<long long>(store.tabs().size()),
                                      "How many tabs are open in every browser; plural");
    const Index& searchIndex = currentIndex();
    const std::size_t windows = searchIndex.windows.size() + searchIndex.appWindows.size();
    if (windows < 2) return tabs;
    return JoinedText::join({tabs, trPlural("{} window", "{} windows", static_cast<long long>(windows),
                                            "How many windows are open, of browsers and other apps; plural")});
}

std::string PanelModel::detail(const SavedWindow& savedWindow) {
    std::string owner;
    if (savedWindow.profileName) {
        owner = text::label(*savedWindow.profileName);
    } else if (auto browser = BrowserRegistry::shared().kind(savedWindow.browser)) {
        owner = browser->name;
    }
    std::string status;
    if (justSaved().contains(savedWindow.id.text())) {
        status = tr("saved just now", "On a window's row: the window was saved a moment ago");
    } else if (isOpen(savedWindow)) {
        status = tr("open", "On a saved window's row: its window is open");
    } else {
        status = SavedWindow::age(savedWindow.savedAt, MainLoop::current().now());
    }
    return JoinedText::join({savedWindow.count(), owner, status});
}

// A window's profile name is there whenever its browser has several profiles, also when it is empty, so
// the detail and the header keep their shape from window to window.
std::string PanelModel::detail(const BrowserWindow& window) {
    std::vector<std::string> parts{window.count()};
    if (window.isPrivate) {
        parts.push_back(tr("Incognito", "A private browser window, as Chrome calls it"));
    } else if (window.profile && hasSeveralProfiles(window.browser)) {
        parts.push_back(text::label(window.profile->name));
    }
    if (justSaved().contains(window.browser.bundleID + "|" + std::to_string(window.windowID))) {
        parts.push_back(tr("saved just now", "On a window's row: the window was saved a moment ago"));
    }
    return JoinedText::joinEvery(parts);
}

std::string PanelModel::header(const BrowserWindow& window) {
    std::vector<std::string> parts;
    if (window.name) parts.push_back(text::label(*window.name));
    parts.push_back(label(window.browser, window.profile, window.isPrivate));
    parts.push_back(window.count());
    return JoinedText::joinEvery(parts);
}

bool PanelModel::isOpen(const SavedWindow& savedWindow) {
    return saved.window(savedWindow, store.tabs()).has_value();
}

std::string PanelModel::chipName(const Account& account) {
    return hasSeveralProfiles(account.browser) ? account.label() : account.browser.name;
}

bool PanelModel::hasSeveralProfiles(const BrowserKind& browser) {
    (void)store.tabs();
    const auto& chips = currentIndex().chips;
    return std::ranges::count_if(chips, [&](const Account& chip) { return chip.browser == browser; }) > 1;
}

}  // namespace norvale
