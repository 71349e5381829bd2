/*
 * Edits the list of saved windows, keeps its file in step and ties entries to open browser
 * windows. A change is made on a copy of the list and handed to `commit`, which puts it in place,
 * writes it and goes back to the former list when writing fails. An update or a removal can leave
 * one pending change, which `undo` reverses until a timer drops it. A link is a window key with a
 * process id, and `prune` clears the links that no longer match the tabs read.
 */
#include "Model/SavedWindowStore.h"

#include "Foundation/Files.h"
#include "Foundation/Text.h"
#include "Runtime/Localized.h"

#include <algorithm>
#include <fmt/format.h>
#include <set>
#include <utility>

namespace norvale {

namespace {

// Has to give the same text as the keys handed to `link`, because `window` and `prune` compare the
// two as plain strings.
std::string windowKey(const BrowserTab& tab) { return fmt::format("{}|{}", tab.browser.bundleID, tab.windowID); }

}  // namespace

std::string SavedWindowStore::Undoable::title() const {
    if (kind == Kind::deleted) return tr("Undo Delete", "A row and menu line: puts a deleted saved window back");
    return tr("Undo Update", "A row and menu line: gives a saved window its previous tabs back");
}

const std::string& SavedWindowStore::defaultFile() {
    static const std::string file =
        files::joined(files::home(), "Library/Application Support/Norvale/saved-windows.json");
    return file;
}

// The index holds only for the list as it stands now; callers use it on a copy taken before
// anything else changes the list.
std::optional<std::size_t> SavedWindowStore::position(const Uuid& id) const {
    const auto& list = entriesField.peek();
    auto found = std::ranges::find(list, id, &SavedWindow::id);
    if (found == list.end()) return std::nullopt;
    return static_cast<std::size_t>(found - list.begin());
}

// With "Work" and "Work 2" taken, "Work" becomes "Work 3". Names are compared exactly, so "work"
// would count as free. The loop ends because the set of taken names is finite.
std::string SavedWindowStore::uniqueName(const std::string& name) const {
    std::set<std::string, std::less<>> taken;
    for (const auto& entry : entriesField.peek()) taken.insert(entry.name);
    if (!taken.contains(name)) return name;
    for (long long number = 2;; ++number) {
        auto candidate = fmt::format("{} {}", name, number);
        if (!taken.contains(candidate)) return candidate;
    }
}

std::expected<SavedWindow, SavedWindowStore::Failure> SavedWindowStore::add(const SavedWindow& saved) {
    SavedWindow copy = saved;
    copy.name = uniqueName(saved.name);
    auto list = entriesField.peek();
    list.insert(list.begin(), copy);
    if (auto written = commit(std::move(list)); !written) return std::unexpected(written.error());
    // The caller gets the stored copy, whose name can differ from the one passed in.
    return copy;
}

std::expected<void, SavedWindowStore::Failure> SavedWindowStore::update(const SavedWindow& saved,
                                                                       const BrowserWindow& window,
                                                                       std::optional<Rect> frame, bool undoable) {
    auto at = position(saved.id);
    if (!at) return std::unexpected(Failure{"that saved window is gone"});
    SavedWindow old = entriesField.peek()[*at];
    SavedWindow renewed = SavedWindow::from(window, frame, MainLoop::current().now());
    // `from` made a fresh id, took the window's title as name and left the link empty. Carrying
    // these four over keeps it the same entry; with a new id, `position` and a later `undo` would
    // no longer find it.
    renewed.id = old.id;
    renewed.name = old.name;
    renewed.linkedWindow = old.linkedWindow;
    renewed.linkedPID = old.linkedPID;
    auto list = entriesField.peek();
    list[*at] = std::move(renewed);
    if (auto written = commit(std::move(list)); !written) return std::unexpected(written.error());
    // Comes after the write, so a failed update leaves an earlier pending change and its timer
    // alone.
    if (undoable) keepForUndo(Undoable{.kind = Undoable::Kind::overwritten, .window = std::move(old)});
    return {};
}

// `write` encodes what `entriesField` holds, not an argument, so the new list must be set first.
// The copy taken before that is what a failed write brings back.
std::expected<void, SavedWindowStore::Failure> SavedWindowStore::commit(std::vector<SavedWindow> list) {
    auto before = entriesField.peek();
    entriesField.set(std::move(list));
    auto written = write();
    if (!written) entriesField.set(std::move(before));
    return written;
}

std::expected<void, SavedWindowStore::Failure> SavedWindowStore::rename(const SavedWindow& saved,
                                                                       std::string_view name) {
    auto newName = text::trimmed(name);
    // A name of nothing but blanks, or an entry that is gone, counts as success and writes
    // nothing.
    if (newName.empty()) return {};
    auto at = position(saved.id);
    if (!at) return {};
    auto list = entriesField.peek();
    list[*at].name = std::move(newName);
    return commit(std::move(list));
}

std::expected<void, SavedWindowStore::Failure> SavedWindowStore::remove(const SavedWindow& saved, bool undoable) {
    auto at = position(saved.id);
    if (!at) return {};
    auto list = entriesField.peek();
    SavedWindow removed = list[*at];
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(*at));
    if (auto written = commit(std::move(list)); !written) return written;
    // The index goes along so that `undo` can put the window back where it stood.
    if (undoable) keepForUndo(Undoable{.kind = Undoable::Kind::deleted, .window = std::move(removed), .index = *at});
    return {};
}

// Holds a single change: a new one replaces the one before, whatever window that was for. The id
// is copied first because `change` is moved from on the next line.
void SavedWindowStore::keepForUndo(Undoable change) {
    Uuid id = change.window.id;
    undoableField.force(std::move(change));
    undoTask.cancel();
    // A timer the store owns: it ends with the store, and a newer undo or `undo()` cancels it. The ten
    // seconds are the clock's: a sleep in between counts.
    undoTask = MainLoop::current().afterContinuous(kUndoSeconds, [this, id] { forgetUndo(id); });
}

void SavedWindowStore::forgetUndo(const Uuid& id) {
    const auto& pending = undoableField.peek();
    // The id check keeps a timer from clearing a pending change that belongs to another window.
    if (!pending || pending->window.id != id) return;
    undoableField.force(std::nullopt);
}

// An empty result without a failure means there was nothing to undo, or that the updated window
// has since been removed.
std::expected<std::optional<SavedWindow>, SavedWindowStore::Failure> SavedWindowStore::undo() {
    auto pending = undoableField.peek();
    if (!pending) return std::nullopt;
    auto list = entriesField.peek();
    SavedWindow restored = pending->window;
    if (pending->kind == Undoable::Kind::overwritten) {
        auto at = position(pending->window.id);
        if (!at) {
            dropUndo();
            return std::nullopt;
        }
        // The link made since the update stays: it names a window that is open now.
        restored.linkedWindow = list[*at].linkedWindow;
        restored.linkedPID = list[*at].linkedPID;
        list[*at] = restored;
    } else {
        // The list may have shrunk since the deletion: an index of 4 with only 2 entries left
        // becomes 2, which inserts at the end.
        auto index = std::min(pending->index, list.size());
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), pending->window);
    }
    // A failed write leaves the change undoable, for as long as it was.
    if (auto written = commit(std::move(list)); !written) return std::unexpected(written.error());
    dropUndo();
    return restored;
}

void SavedWindowStore::dropUndo() {
    undoTask.cancel();
    undoableField.force(std::nullopt);
}

std::expected<void, SavedWindowStore::Failure> SavedWindowStore::link(const SavedWindow& saved,
                                                                     std::string_view windowKey,
                                                                     std::optional<std::int32_t> pid) {
    auto list = entriesField.peek();
    for (auto& entry : list) {
        // Takes the key from other entries first, so that one open window belongs to at most one
        // saved window. An entry without a link never equals a key.
        if (entry.linkedWindow == windowKey && entry.id != saved.id) {
            entry.linkedWindow.reset();
            entry.linkedPID.reset();
        }
    }
    auto found = std::ranges::find(list, saved.id, &SavedWindow::id);
    if (found == list.end()) {
        // Only the other entries' links go, and nothing is written for an entry that is gone.
        entriesField.set(std::move(list));
        return {};
    }
    found->linkedWindow = std::string(windowKey);
    found->linkedPID = pid;
    return commit(std::move(list));
}

std::expected<void, SavedWindowStore::Failure> SavedWindowStore::unlink(const SavedWindow& saved) {
    auto at = position(saved.id);
    // An entry that is gone or has no link needs no write.
    if (!at || !entriesField.peek()[*at].linkedWindow) return {};
    auto list = entriesField.peek();
    list[*at].linkedWindow.reset();
    list[*at].linkedPID.reset();
    return commit(std::move(list));
}

std::optional<SavedWindow> SavedWindowStore::set(std::string_view linkedTo) const {
    const auto& list = entriesField.get();
    auto found = std::ranges::find_if(list, [&](const SavedWindow& entry) { return entry.linkedWindow == linkedTo; });
    if (found == list.end()) return std::nullopt;
    return *found;
}

std::optional<BrowserWindow> SavedWindowStore::window(const SavedWindow& saved, std::span<const BrowserTab> tabs) const {
    const auto& list = entriesField.get();
    // Looks the entry up again by id, because the caller's copy may carry an older link.
    auto found = std::ranges::find(list, saved.id, &SavedWindow::id);
    if (found == list.end() || !found->linkedWindow) return std::nullopt;
    std::vector<BrowserTab> matching;
    for (const auto& tab : tabs) {
        if (windowKey(tab) == *found->linkedWindow) matching.push_back(tab);
    }
    if (matching.empty()) return std::nullopt;
    // A reference into `matching`, so it has to be used before the sort and the move below.
    const BrowserTab& first = matching.front();
    BrowserWindow open{.browser = first.browser,
                       .windowID = first.windowID,
                       .profile = first.profile,
                       .isPrivate = first.isPrivate};
    // Runs ahead of the sort, so the name comes from the first named tab in the order the caller
    // gave.
    auto named = std::ranges::find_if(matching, [](const BrowserTab& tab) { return tab.windowName.has_value(); });
    if (named != matching.end()) open.name = named->windowName;
    std::ranges::stable_sort(matching, {}, &BrowserTab::index);
    open.tabs = std::move(matching);
    return open;
}

// `read` maps a browser to its process id at the time of reading. A browser missing from it keeps
// its links, since the lack of its tabs then doesn't show that a window closed.
std::expected<void, SavedWindowStore::Failure> SavedWindowStore::prune(std::span<const BrowserTab> tabs,
                                                                      const ReadMap& read) {
    std::set<std::string, std::less<>> openKeys;
    for (const auto& tab : tabs) openKeys.insert(windowKey(tab));
    auto list = entriesField.peek();
    bool dropped = false;
    for (auto& entry : list) {
        if (!entry.linkedWindow) continue;
        auto browser = read.find(entry.browser);
        if (browser == read.end()) continue;
        // Both must match: a link made under process 500 goes when the browser now runs as 620,
        // even if an open window has the same key.
        if (openKeys.contains(*entry.linkedWindow) && entry.linkedPID == browser->second) continue;
        entry.linkedWindow.reset();
        entry.linkedPID.reset();
        dropped = true;
    }
    // Without a dropped link the file isn't rewritten.
    if (!dropped) return {};
    return commit(std::move(list));
}

}  // namespace norvale
