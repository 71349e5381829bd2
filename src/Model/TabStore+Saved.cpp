// The commands that go between the browsers and the program's own records: saving a window, closing a
// window just saved, updating a saved window, and opening again what a record keeps (a saved window, a
// closed tab, a pin, one page of a saved window). Stored addresses and names come from files other programs can write, so they
// reach a browser only through its source, which takes complete addresses alone on a command line and
// writes every text into a script as a string literal, and only web pages and files are opened from them.

#include "Model/TabStore.h"

#include "Model/ClosedTabStore.h"
#include "Model/OutsideAddress.h"
#include "Model/PinStore.h"
#include "Model/SavedWindowStore.h"

#include <algorithm>
#include <fmt/format.h>

namespace norvale {
namespace {

// What links a saved window to an open browser window.
std::string linkKey(std::string_view bundleID, std::int64_t windowID) { return fmt::format("{}|{}", bundleID, windowID); }

TabStore::SaveFailure noSource(const BrowserKind& kind) { return {fmt::format("no source for {}", kind.name)}; }

std::optional<std::int32_t> pidOf(const BrowserSource& source) {
    auto app = source.runningApp();
    if (!app) return std::nullopt;
    return app->pid;
}

}  // namespace

std::string TabStore::description(const SavedWindowFailure& failure) {
    return std::visit(
        [](const auto& each) -> std::string {
            if constexpr (std::is_same_v<std::decay_t<decltype(each)>, SourceFailure>) return each.description();
            else return each.description;
        },
        failure);
}

std::optional<Profile> TabStore::storedProfile(const std::string& bundleID, const std::optional<std::string>& directory,
                                               const std::optional<std::string>& name,
                                               std::span<const Profile> listed) {
    if (directory && !directory->empty()) {
        auto found = std::ranges::find(listed, *directory, &Profile::directory);
        if (found != listed.end()) return *found;
    }
    if (name) return Profile{.browser = bundleID, .directory = directory.value_or(""), .name = *name};
    return std::nullopt;
}

std::optional<TabStore::StoredTarget> TabStore::storedTarget(const std::string& bundleID,
                                                             const std::optional<std::string>& directory,
                                                             const std::optional<std::string>& name) {
    auto kind = registry.kind(bundleID);
    if (!kind) return std::nullopt;
    auto found = source(*kind);
    std::vector<Profile> listed;
    if (found) listed = found->profiles();
    auto profile = storedProfile(bundleID, directory, name, listed);
    if (!found) return std::nullopt;
    return StoredTarget{std::move(*kind), std::move(found), std::move(profile)};
}

Task<std::expected<SavedWindow, TabStore::SavedWindowFailure>> TabStore::save(BrowserWindow window) {
    if (window.isPrivate) co_return std::unexpected(SaveFailure{"a private window isn't saved"});
    auto found = source(window.browser);
    if (!found) co_return std::unexpected(noSource(window.browser));
    if (!followers.savedWindows) co_return std::unexpected(SavedWindowStore::Failure{"no saved windows are kept"});
    auto stored = followers.savedWindows->add(SavedWindow::from(window, found->lastFrame(window.windowID),
                                                                MainLoop::current().now()));
    if (!stored) co_return std::unexpected(stored.error());
    auto pid = pidOf(*found);
    auto key = linkKey(window.browser.bundleID, window.windowID);
    followers.savedWindows->link(*stored, key, pid);
    stored->linkedWindow = key;
    stored->linkedPID = pid;
    co_return *stored;
}

Task<std::expected<void, TabStore::SavedWindowFailure>> TabStore::closeSaved(BrowserWindow window,
                                                                            std::shared_ptr<BrowserSource> source) {
    if (!source) co_return std::unexpected(noSource(window.browser));
    auto closing = source->closeWindow(window.windowID);
    auto closed = co_await closing;
    if (!closed) co_return std::unexpected(closed.error());
    auto remaining = snapshotField.peek()->tabs;
    auto key = window.id();
    std::erase_if(remaining, [&](const BrowserTab& tab) { return linkKey(tab.browser.bundleID, tab.windowID) == key; });
    if (remaining.size() != snapshotField.peek()->tabs.size()) setTabs(std::move(remaining));
    co_await refresh();
    co_return std::expected<void, SavedWindowFailure>{};
}

Task<std::expected<void, TabStore::SavedWindowFailure>> TabStore::update(SavedWindow saved, BrowserWindow window,
                                                                        bool undoable) {
    auto found = source(window.browser);
    if (!found) co_return std::unexpected(noSource(window.browser));
    if (!followers.savedWindows) co_return std::unexpected(SavedWindowStore::Failure{"no saved windows are kept"});
    auto updated = followers.savedWindows->update(saved, window, found->lastFrame(window.windowID), undoable);
    if (!updated) co_return std::unexpected(updated.error());
    co_return std::expected<void, SavedWindowFailure>{};
}

Task<void> TabStore::reopen(SavedWindow saved, std::optional<Profile> profile) {
    // Looked up before anything suspends, so a read that ends meanwhile can't change the answer.
    if (!profile && followers.savedWindows) {
        if (auto open = followers.savedWindows->window(saved, snapshotField.peek()->tabs)) {
            auto showing = show(open->browser, open->windowID);
            co_await showing;
            co_return;
        }
    }
    // One page that isn't opened refuses the window: a window with some of its tabs missing would pass
    // for the one saved.
    auto openable = [](const SavedTab& tab) { return isOpenableOutsideAddress(tab.url); };
    if (!std::ranges::all_of(saved.tabs, openable)) co_return;
    auto target = storedTarget(saved.browser, saved.profileDirectory, saved.profileName);
    if (!target) co_return;
    if (profile) target->profile = std::move(profile);
    // A frame that no screen holds now would put the window out of reach; the browser places it instead.
    auto frame = SavedWindow::fits(saved.frame) ? saved.frame : std::nullopt;
    auto opening = target->source->openWindow(saved.urls(), target->profile, saved.activeIndex, frame, saved.name);
    auto opened = co_await opening;
    if (!opened || !*opened) co_return;
    if (followers.savedWindows)
        followers.savedWindows->link(saved, linkKey(target->kind.bundleID, **opened), pidOf(*target->source));
    co_await refresh();
}

Task<void> TabStore::open(Pin pin) {
    // A window pin has no page of its own to open.
    if (pin.isWindow()) co_return;
    co_await refreshIfOlder(kPinReadAge);
    if (auto live = PinStore::tab(pin, snapshotField.peek()->tabs)) {
        auto activating = activate(std::move(*live));
        co_await activating;
        co_return;
    }
    // The same rule as closed tabs and saved windows: a profile without a folder (an Arc space, a WebKit
    // profile) is found by its stored name, not taken to be the first such profile listed.
    if (!isOpenableOutsideAddress(pin.url)) co_return;
    auto target = storedTarget(pin.browser, pin.profileDirectory, pin.profileName);
    if (!target) co_return;
    auto opening = target->source->open(pin.url, target->profile);
    (void)co_await opening;
}

Task<std::expected<void, SourceFailure>> TabStore::reopen(ClosedTab entry) {
    if (!isOpenableOutsideAddress(entry.url)) {
        co_return std::unexpected(SourceFailure(refusedOutsideAddress(entry.url)));
    }
    auto target = storedTarget(entry.browser, entry.profileDirectory, entry.profileName);
    if (!target) co_return std::expected<void, SourceFailure>{};

    // Out of the list before the browser is asked, so a second press can't open the page twice.
    std::optional<std::size_t> position;
    const auto& entries = closedTabs.entries();
    auto found = std::ranges::find(entries, entry.id, &ClosedTab::id);
    if (found != entries.end()) position = static_cast<std::size_t>(found - entries.begin());
    closedTabs.remove(entry);

    auto opening = target->source->open(entry.url, target->profile);
    auto opened = co_await opening;
    // The page did not open: the entry goes back where it was, so the user can try again.
    if (!opened && position) closedTabs.putBack(entry, *position);
    co_return opened;
}

Task<void> TabStore::open(SavedTab tab, SavedWindow saved) {
    if (!isOpenableOutsideAddress(tab.url)) co_return;
    auto target = storedTarget(saved.browser, saved.profileDirectory, saved.profileName);
    if (!target) co_return;
    auto opening = target->source->open(tab.url, target->profile);
    (void)co_await opening;
}

}  // namespace norvale
