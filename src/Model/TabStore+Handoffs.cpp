// After every read the tab store tells the stores that follow live tabs and windows what it learnt, in a
// fixed order: the closed-tab list, the back history, the saved windows' links, the browser-window pins
// and the window chain. A browser whose read failed is left out of what they hear, so none of them
// forgets its tabs, links or pins on the strength of a read that didn't happen.

#include "Model/TabStore.h"

#include "Model/BackHistory.h"
#include "Model/ClosedTabStore.h"
#include "Model/PinStore.h"
#include "Model/SavedWindowStore.h"

#include <algorithm>

namespace norvale {

void TabStore::handOff(const std::vector<BrowserTab>& old, const std::set<std::string, std::less<>>& read) {
    const auto& current = snapshotField.peek()->tabs;

    // A browser that quit has no running source, so the tabs it took with it are not "closed".
    for (const auto& source : runningSources()) {
        const BrowserKind& kind = source->kind();
        if (!read.contains(kind.bundleID)) continue;
        if (std::ranges::none_of(old, [&](const BrowserTab& tab) { return tab.browser == kind; })) continue;
        for (const auto& tab : ClosedTabStore::vanished(old, current, kind)) closedTabs.record(tab);
    }

    if (followers.history) followers.history->resolveTabs(current);

    PinStore::ReadMap readMap;
    for (const auto& source : runningSources()) {
        const std::string& bundleID = source->kind().bundleID;
        if (!read.contains(bundleID)) continue;
        auto app = source->runningApp();
        readMap.insert_or_assign(bundleID, app ? std::optional<std::int32_t>(app->pid) : std::nullopt);
    }
    if (followers.savedWindows) followers.savedWindows->prune(current, readMap);

    PinStore::RunningMap runningMap;
    for (const auto& source : runningSources()) {
        if (auto app = source->runningApp()) runningMap.insert_or_assign(source->kind().bundleID, app->pid);
    }
    if (followers.pins) followers.pins->updateBrowserWindows(current, readMap, runningMap);

    if (current != old && chainHook) chainHook();
}

}  // namespace norvale
