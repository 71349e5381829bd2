#include "Model/TabStore.h"

#include <algorithm>
#include <utility>

namespace norvale {

// Each browser task is made before it is awaited: a tab or kind passed by value inside the awaited
// expression would be destroyed twice.

Task<void> TabStore::activate(BrowserTab tab) {
    auto browser = source(tab.browser);
    if (!browser) co_return;
    auto activating = browser->activate(tab);
    auto done = co_await std::move(activating);
    if (done) {
        note(tab.recentKey());
        co_return;
    }
    co_await refresh();
}

Task<void> TabStore::close(BrowserTab tab) {
    auto browser = source(tab.browser);
    if (!browser) co_return;
    auto closing = browser->close(tab);
    auto done = co_await std::move(closing);
    // A tab the browser refused to close is still open: offering to reopen it would open a second copy,
    // and hiding it would show a list the browser doesn't have. The read shows what the browser holds.
    if (done) {
        closedTabs.record(tab);
        std::vector<BrowserTab> remaining = snapshotField.peek()->tabs;
        const std::string closedID = tab.id();
        std::erase_if(remaining, [&](const BrowserTab& other) { return other.id() == closedID; });
        // One change of the list, so observers see the tab gone ahead of the read.
        setTabs(std::move(remaining));
    }
    co_await refresh();
}

Task<void> TabStore::show(BrowserKind windowOf, std::int64_t windowID) {
    auto browser = source(windowOf);
    if (!browser) co_return;
    // Only this one raise travels on the raise queue with its shorter wait.
    auto raising = browser->raise(windowID, ScriptRunner::Context{.raising = true});
    auto done = co_await std::move(raising);
    if (!done) {
        co_await refresh();
        co_return;
    }
    // The list may have changed while the browser raised the window, so the active tab is looked up now.
    auto published = snapshotField.peek();
    const auto& current = published->tabs;
    auto active = std::find_if(current.begin(), current.end(), [&](const BrowserTab& tab) {
        return tab.browser == windowOf && tab.windowID == windowID && tab.isActiveInWindow;
    });
    if (active != current.end()) note(active->recentKey());
}

}  // namespace norvale
