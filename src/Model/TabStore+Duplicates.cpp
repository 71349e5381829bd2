#include "Model/TabStore.h"

#include <algorithm>
#include <limits>
#include <map>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace norvale {
namespace {

// Private tabs and tabs without an address never count as copies of anything.
bool takesPart(const BrowserTab& tab) { return !tab.isPrivate && !tab.url.empty(); }

// The tabs of each page, pages in the order they first appear, each page's tabs in list order.
std::vector<std::vector<const BrowserTab*>> pages(const std::vector<BrowserTab>& tabs) {
    std::vector<std::vector<const BrowserTab*>> groups;
    std::unordered_map<std::string, std::size_t> groupOfKey;
    groupOfKey.reserve(tabs.size());
    for (const auto& tab : tabs) {
        if (!takesPart(tab)) continue;
        auto [found, added] = groupOfKey.try_emplace(TabStore::duplicateKey(tab), groups.size());
        if (added) groups.emplace_back();
        groups[found->second].push_back(&tab);
    }
    return groups;
}

}  // namespace

std::string TabStore::duplicateKey(const BrowserTab& tab) {
    // The profile's identity, not its folder: Arc spaces and WebKit profiles have no folder, so the same
    // address open in two of them would otherwise count as one page, and closing copies would close a tab
    // of another space.
    std::string key;
    key.reserve(tab.browser.bundleID.size() * 2 + tab.url.size() + 48);
    key += tab.browser.bundleID;
    key += '|';
    key += tab.profile ? tab.profile->id() : std::string("?");
    key += '|';
    if (tab.googleAccount) key += tab.googleAccount->label();
    key += '|';
    key += tab.url;
    return key;
}

std::set<std::string, std::less<>> TabStore::duplicateIDs(const std::vector<BrowserTab>& tabs) {
    std::set<std::string, std::less<>> marked;
    for (const auto& group : pages(tabs)) {
        if (group.size() < 2) continue;
        for (const BrowserTab* tab : group) marked.insert(tab->id());
    }
    return marked;
}

std::vector<BrowserTab> TabStore::copies(const std::vector<BrowserTab>& closable, const std::vector<std::string>& recents) {
    std::map<std::string_view, std::size_t> place;
    for (std::size_t i = 0; i < recents.size(); ++i) place.try_emplace(recents[i], i);
    auto recency = [&](const BrowserTab& tab) {
        auto found = place.find(tab.recentKey());
        return found == place.end() ? std::numeric_limits<std::size_t>::max() : found->second;
    };
    // Strictly preferred only: on a full tie the earlier tab in the list stays.
    auto preferred = [&](const BrowserTab& candidate, const BrowserTab& best) {
        if (candidate.isActiveInWindow != best.isActiveInWindow) return candidate.isActiveInWindow;
        auto candidateRecency = recency(candidate), bestRecency = recency(best);
        if (candidateRecency != bestRecency) return candidateRecency < bestRecency;
        return candidate.windowOrder < best.windowOrder;
    };

    std::vector<BrowserTab> result;
    for (const auto& group : pages(closable)) {
        if (group.size() < 2) continue;
        const BrowserTab* kept = group.front();
        for (const BrowserTab* tab : group)
            if (preferred(*tab, *kept)) kept = tab;
        const std::string keptID = kept->id();
        for (const BrowserTab* tab : group)
            if (tab->id() != keptID) result.push_back(*tab);
    }
    return result;
}

std::vector<BrowserTab> TabStore::closingOrder(std::vector<BrowserTab> copies) {
    std::stable_sort(copies.begin(), copies.end(), [](const BrowserTab& a, const BrowserTab& b) {
        if (a.windowID != b.windowID) return a.windowID > b.windowID;
        return a.index > b.index;
    });
    return copies;
}

std::vector<BrowserTab> TabStore::duplicates() {
    // One look per browser at whether its source can close a tab.
    std::map<std::string, bool, std::less<>> canClose;
    std::vector<BrowserTab> closable;
    for (const auto& tab : tabs()) {
        if (!takesPart(tab)) continue;
        auto [found, added] = canClose.try_emplace(tab.browser.bundleID, false);
        if (added) {
            auto browser = source(tab.browser);
            found->second = browser && browser->capabilities().contains(Capabilities::closeTab);
        }
        if (found->second) closable.push_back(tab);
    }
    return copies(closable, recentKeys);
}

Task<void> TabStore::closeDuplicates() {
    // The list is taken once: reads and commands that run while the copies close don't change which
    // tabs this closes.
    auto closing = closingOrder(duplicates());
    for (const auto& tab : closing) {
        auto browser = source(tab.browser);
        if (!browser) continue;
        auto asking = browser->close(tab);
        auto done = co_await std::move(asking);
        // Only a copy the browser really closed is offered for reopening.
        if (done) closedTabs.record(tab);
    }
    co_await refresh();
}

}  // namespace norvale
