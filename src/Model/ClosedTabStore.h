#pragma once

// The pages whose tabs were closed lately, newest first, so the panel can offer to open them again. A
// page is remembered when the program closes its tab and when a read of a Chromium-family or Arc browser
// no longer lists a tab the read before it did. The list survives restarts in the user defaults under
// "closedTabs". Main thread only.

#include "Foundation/PlistValue.h"
#include "Foundation/Settings.h"
#include "Model/ClosedTab.h"
#include "Tab/BrowserKind.h"
#include "Tab/BrowserTab.h"
#include "Platform/Defaults.h"
#include "Runtime/Observed.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace norvale {

class ClosedTabStore {
public:
    static constexpr std::size_t kMaxEntries = 20;
    // A stored list that could not be read is kept beside it before the first write replaces it
    // (`KeptValues`), so one bad member from a manual edit or another version doesn't cost the user every
    // entry.
    static constexpr std::string_view kDefaultsKey = settings::closedTabs.key;

    // Reads the stored list from `defaults`, which it keeps writing to.
    explicit ClosedTabStore(DefaultsDomain& defaults);
    ClosedTabStore(const ClosedTabStore&) = delete;
    ClosedTabStore& operator=(const ClosedTabStore&) = delete;

    // Observed. Newest first.
    const std::vector<ClosedTab>& entries() const { return entriesField.get(); }

    // Remembers the tab's page at the front, in place of an older entry of the same page, browser and
    // profile; tabs not worth keeping are passed over.
    void record(const BrowserTab& tab);
    // Forgets the entry with the given entry's id, if it is still there.
    void remove(const ClosedTab& entry);
    // Puts a removed entry back at the position it had, unchanged, unless it is there already.
    void putBack(const ClosedTab& entry, std::size_t position);

    // Decisions.

    // Private tabs and pages other than web pages and files are not kept.
    static bool worthKeeping(const BrowserTab& tab);
    // The tabs of `browser` in the earlier read whose tab id the later read no longer lists, in the
    // earlier read's order. Only Chromium-family and Arc tab ids last across reads, so other browsers
    // never yield any.
    static std::vector<BrowserTab> vanished(const std::vector<BrowserTab>& before, const std::vector<BrowserTab>& after,
                                            const BrowserKind& browser);
    // `entries` with `entry` at the front in place of any entry of the same page, at most `kMaxEntries`.
    static std::vector<ClosedTab> inserted(std::vector<ClosedTab> entries, ClosedTab entry);
    // The stored form: a compact JSON array; absent when the entries can't be written as JSON.
    static std::optional<PlistValue::Data> encoded(const std::vector<ClosedTab>& entries);
    // The entries of a stored value; absent when any member lacks a required key or has the wrong type.
    static std::optional<std::vector<ClosedTab>> decoded(const PlistValue::Data& data);

private:
    void save();

    DefaultsDomain& defaults;
    Observed<std::vector<ClosedTab>> entriesField;
    // The stored value that didn't read as a list, until it has been put aside.
    std::optional<PlistValue> unreadable;
};

}  // namespace norvale
