#include "Model/TabStore.h"

#include <utility>

namespace norvale {

namespace {
using Reading = BrowserSource::Result<std::vector<BrowserTab>>;

// Reads into a slot of its own, so the read that waits for it takes the tabs instead of copying them.
Task<void> readInto(std::shared_ptr<BrowserSource> source, std::shared_ptr<std::optional<Reading>> slot) {
    *slot = co_await source->tabs();
}
}  // namespace

Task<void> TabStore::refresh() {
    if (refreshTask) {
        Future<void> running = *refreshTask;
        co_await running;
        co_return;
    }
    // A read whose every step answered at once has ended already and is not kept as in progress.
    Future<void> running = share(readAndFinish());
    if (!running.isResolved()) refreshTask = running;
    co_await running;
}

Task<void> TabStore::refreshIfOlder(double seconds) {
    const auto& last = lastRefreshField.peek();
    if (last && MainLoop::current().now() - *last < seconds) co_return;
    co_await refresh();
}

// The guard is cleared by the read itself, before anyone waiting hears that it ended, so a refresh asked
// for after a read has ended always starts a new one.
Task<void> TabStore::readAndFinish() {
    co_await read();
    refreshTask.reset();
}

Task<void> TabStore::read() {
    co_await detection.refresh();
    runningCache.reset();
    TabsByBrowser read;
    Problems lines;

    struct Pending {
        std::shared_ptr<BrowserSource> source;
        BrowserKind kind;
        std::shared_ptr<std::optional<Reading>> outcome;
        Future<void> done;
    };
    // Every reading starts before the first is awaited, so slow browsers overlap instead of adding up.
    std::vector<Pending> pending;
    for (auto& source : runningSources()) {
        BrowserKind kind = source->kind();
        if (kind.usesAppleScript()) {
            auto state = co_await permissions.state(kind);
            if (state == Permissions::Automation::unresponsive) {
                lines.insert_or_assign(kind.name, notAnsweringLine(kind));
                continue;
            }
        }
        auto outcome = std::make_shared<std::optional<Reading>>();
        auto done = share(readInto(source, outcome));
        pending.push_back(Pending{std::move(source), std::move(kind), std::move(outcome), std::move(done)});
    }

    for (auto& entry : pending) {
        co_await entry.done;
        Reading outcome = std::move(**entry.outcome);
        if (outcome) {
            read.insert_or_assign(entry.kind.bundleID, std::move(*outcome));
            readableIDs.insert(entry.kind.bundleID);
        } else {
            lines.insert_or_assign(entry.kind.name, problemLine(entry.kind, outcome.error()));
        }
    }

    std::set<std::string, std::less<>> readIDs;
    for (const auto& entry : read) readIDs.insert(entry.first);
    // The list as it stood ahead of this read's assignment; a shared pointer, so nothing is copied.
    auto old = snapshotField.peek();
    auto tabs = accounts.resolve(merged(registry.all(), std::move(read)));
    if (tabs != old->tabs) setTabs(std::move(tabs));
    handOff(old->tabs, readIDs);
    problemsField.set(std::move(lines));
    lastRefreshField.set(MainLoop::current().now());
}

}  // namespace norvale
