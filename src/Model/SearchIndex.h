#pragma once

// The searchable text of every tab, folded once when the tab list changes and read on every keystroke.
//
// Everything the scorer reads sits in one storage: the folded title, host and path of each tab one after
// the other in a byte buffer, the character maps of non-ASCII titles and hosts in another, and one entry
// per tab holding its masks and where its bytes are. A long list is folded on several cores, each shard
// of tabs into a buffer pair of its own, in order. Entries point at their tabs in the tab list
// the index was built from instead of copying them, and tabs of one profile and browser share one
// folded profile and browser name. A keystroke over 100,000 tabs walks about 10 MB in order.

#include "Model/FuzzyMatch.h"
#include "Tab/TabSnapshot.h"

#include <memory>
#include <vector>

namespace norvale {

class SearchIndex {
public:
    SearchIndex() : SearchIndex(nullptr) {}
    // The index of the tabs the tab store published; it keeps the snapshot as long as it lives.
    explicit SearchIndex(std::shared_ptr<const TabSnapshot> tabs);

    // One entry per tab, in the snapshot's order.
    const std::vector<Searchable>& entries() const { return storage->entries; }
    const std::shared_ptr<const TabSnapshot>& snapshot() const { return storage->tabs; }
    // The tab store's tab version of the snapshot the index was built from.
    std::int64_t version() const { return storage->tabs->version; }

    // Below two shards of this many tabs the index is folded on one thread (bench/FuzzyMatch.cpp).
    static constexpr std::size_t kShardSize = 2048;

private:
    // Each shard's tabs fold into the shard's own bytes and maps, in order.
    struct Storage {
        std::shared_ptr<const TabSnapshot> tabs;
        std::vector<std::string> bytes;
        std::vector<CharacterMap> maps;
        std::vector<Searchable> entries;
    };
    static void fold(const std::vector<BrowserTab>& list, std::size_t from, std::size_t to, std::string& bytes,
                     CharacterMap& maps, std::vector<Searchable>& entries);

    // Shared, so that copies of the index are cheap and its entries' pointers stay good in every copy.
    std::shared_ptr<const Storage> storage;
};

}  // namespace norvale
