/*
 * Keeps the order in which tabs were last used and sorts the tab list by it. A timer finds the
 * frontmost browser, asks it for its active tab, moves that tab's key to the head of recentKeys
 * and hands the tab to the history follower. The sorting functions work on their arguments alone,
 * without asking a browser.
 */
#include "Model/TabStore.h"

#include "Model/BackHistory.h"
#include "Platform/Platform.h"

#include <algorithm>
#include <map>
#include <utility>

namespace norvale {

void TabStore::startWatching() {
    pollTimer = MainLoop::current().every(kPollInterval, kPollTolerance, [this] {
        auto front = frontBrowser();
        if (!front) return;
        // A browser still answering the last question is not asked again until it has answered.
        if (asking.contains(front->kind().bundleID)) return;
        spawn(pollOnce(std::move(front)));
    });
}

Task<void> TabStore::pollOnce(std::shared_ptr<BrowserSource> source) {
    // Copied before source is moved away, because the same id must leave `asking` once the answer
    // arrives, or later polls would skip that browser.
    std::string bundleID = source->kind().bundleID;
    asking.insert(bundleID);
    auto front = co_await noteFront(std::move(source));
    asking.erase(bundleID);
    if (front && followers.history) followers.history->browserTabSeen(*front);
}

std::shared_ptr<BrowserSource> TabStore::frontBrowser() {
    auto front = platform::workspace().frontmostApplication();
    if (!front || front->bundleIdentifier.empty()) return nullptr;
    return source(std::string_view(front->bundleIdentifier));
}

Task<std::optional<BrowserTab>> TabStore::noteFront(std::shared_ptr<BrowserSource> source) {
    if (!source || !readableIDs.contains(source->kind().bundleID)) co_return std::nullopt;
    auto front = co_await source->frontTab();
    if (!front || !*front) co_return std::nullopt;
    BrowserTab tab = std::move(**front);
    tab.googleAccount = accounts.resolve(tab);
    note(tab.recentKey());
    co_return tab;
}

// Raises the version without publishing a snapshot, so the snapshot's own version can lag behind
// tabsVersion().
void TabStore::note(const std::string& key) {
    recentKeys = noted(std::move(recentKeys), key);
    ++version;
}

std::vector<BrowserTab> TabStore::recentFirst() const { return byRecency(tabs(), recentKeys); }

// Erasing before inserting keeps the key single: noting C in A, B, C gives C, A, B. A new key on a
// full list of 200 pushes out the oldest.
std::vector<std::string> TabStore::noted(std::vector<std::string> recents, const std::string& key) {
    std::erase(recents, key);
    recents.insert(recents.begin(), key);
    if (recents.size() > kMaxRecents) recents.resize(kMaxRecents);
    return recents;
}

std::vector<BrowserTab> TabStore::byRecency(const std::vector<BrowserTab>& tabs, const std::vector<std::string>& recents) {
    std::map<std::string_view, std::size_t> place;
    // The map's views point into recents; if a key occurs twice, try_emplace keeps its first, most
    // recent place.
    for (std::size_t i = 0; i < recents.size(); ++i) place.try_emplace(recents[i], i);

    struct Ranked {
        std::optional<std::size_t> place;
        std::size_t index;
    };
    std::vector<Ranked> ranked;
    ranked.reserve(tabs.size());
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        auto found = place.find(tabs[i].recentKey());
        ranked.push_back(Ranked{found != place.end() ? std::optional(found->second) : std::nullopt, i});
    }
    // Tabs sharing a key compare as equal, and the stable sort leaves them in list order. With
    // recents B, A the tabs X, A, Y, B become B, A, X, Y.
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        if (a.place && b.place) return *a.place < *b.place;
        if (a.place != b.place) return a.place.has_value();
        return a.index < b.index;
    });
    std::vector<BrowserTab> ordered;
    ordered.reserve(tabs.size());
    for (const auto& entry : ranked) ordered.push_back(tabs[entry.index]);
    return ordered;
}

}  // namespace norvale
