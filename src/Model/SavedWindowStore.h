#pragma once

// The saved windows, kept in the saved-windows file and written whole after every change. The last delete
// or update stays undoable for ten seconds. Each saved window may be linked to the open browser window it
// was saved from or reopened into, so that reopening it brings that window forward instead of opening a
// second copy. Main thread only.

#include "Model/SavedWindow.h"
#include "Tab/BrowserTab.h"
#include "Tab/BrowserWindow.h"
#include "Platform/Geometry.h"
#include "Runtime/MainLoop.h"
#include "Runtime/Observed.h"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace norvale {

class SavedWindowStore {
public:
    static constexpr double kUndoSeconds = 10;

    struct Failure {
        std::string description;
        bool operator==(const Failure&) const = default;
    };

    // The change that `undo()` can still take back, carrying the saved window as it was before it.
    struct Undoable {
        enum class Kind { deleted, overwritten };
        Kind kind = Kind::deleted;
        SavedWindow window;
        std::size_t index = 0;  // for a delete: the position the window had in `entries`

        // The undo row's title and the undo menu line.
        std::string title() const;

        bool operator==(const Undoable&) const = default;
    };

    // Bundle identifier of each browser read in one pass, to the process read (absent without one).
    using ReadMap = std::map<std::string, std::optional<std::int32_t>, std::less<>>;

    // "Library/Application Support/Norvale/saved-windows.json" in the home folder.
    static const std::string& defaultFile();

    // Reads `file` once; a file that is missing or does not decode gives an empty list. So does one that
    // can't be read at all, and then no change replaces it: each reports the failure.
    explicit SavedWindowStore(std::string file);
    SavedWindowStore(const SavedWindowStore&) = delete;
    SavedWindowStore& operator=(const SavedWindowStore&) = delete;

    // Observed. Most recently added first.
    const std::vector<SavedWindow>& entries() const { return entriesField.get(); }
    // Observed; every assignment is published.
    const std::optional<Undoable>& undoable() const { return undoableField.get(); }
    const std::string& file() const { return path; }

    // Stores a copy at the front under a name no other entry has; on a failed write the copy is taken out
    // again and the failure handed back.
    std::expected<SavedWindow, Failure> add(const SavedWindow& saved);
    // Gives the entry the open window's tabs, profile, frame and the present time, keeping its id, name and
    // link. On a failed write the old entry is put back, nothing is recorded for undo, and the failure is
    // handed back.
    std::expected<void, Failure> update(const SavedWindow& saved, const BrowserWindow& window,
                                        std::optional<Rect> frame, bool undoable);
    // Every change below is written at once; on a failed write the entries stay as they were, equal to the
    // file, and the failure is handed back.

    // A name that is empty once trimmed changes nothing; two entries may share a name after a rename.
    std::expected<void, Failure> rename(const SavedWindow& saved, std::string_view name);
    std::expected<void, Failure> remove(const SavedWindow& saved, bool undoable);
    // The saved window put back, none when there was nothing to undo or the updated entry is gone. After a
    // failed write the change stays undoable.
    std::expected<std::optional<SavedWindow>, Failure> undo();

    // Links the entry to an open window, taking the key away from any other entry.
    std::expected<void, Failure> link(const SavedWindow& saved, std::string_view windowKey,
                                      std::optional<std::int32_t> pid);
    std::expected<void, Failure> unlink(const SavedWindow& saved);
    // The entry linked to the open window with this key.
    std::optional<SavedWindow> set(std::string_view linkedTo) const;
    // The open window the entry is linked to, rebuilt from `tabs`; none when it shows no tab of it.
    std::optional<BrowserWindow> window(const SavedWindow& saved, std::span<const BrowserTab> tabs) const;
    // Drops links of browsers read in this pass whose window is gone or whose process changed; links of
    // browsers not read keep.
    std::expected<void, Failure> prune(std::span<const BrowserTab> tabs, const ReadMap& read);

    // The file's document for a list of saved windows, and the list a document holds (none when any part
    // of it is missing or of the wrong kind).
    static std::expected<std::string, Failure> encode(std::span<const SavedWindow> windows);
    static std::optional<std::vector<SavedWindow>> decode(std::string_view document);

private:
    std::optional<std::size_t> position(const Uuid& id) const;
    std::string uniqueName(const std::string& name) const;
    void keepForUndo(Undoable change);
    void forgetUndo(const Uuid& id);
    void dropUndo();
    // Makes `list` the entries and writes them; on failure the entries are put back.
    std::expected<void, Failure> commit(std::vector<SavedWindow> list);
    std::expected<void, Failure> write();

    Observed<std::vector<SavedWindow>> entriesField;
    Observed<std::optional<Undoable>> undoableField;
    std::string path;
    Timer undoTask;
};

}  // namespace norvale
