#pragma once

// The searchable text of every tab, folded once when the tab list changes and read on every keystroke.
//
// Everything the scorer reads sits in one storage: the folded title, host and path of each tab one after
// the other in one byte buffer, the character maps of non-ASCII titles and hosts in another, and one
// entry per tab holding its masks and where its bytes are. Entries point at their tabs in the tab list
// the index was built from instead of copying them, and tabs of one profile and browser share one
// folded profile and browser name. A keystroke over 100,000 tabs walks about 10 MB in order.

#include "Model/FuzzyMatch.h"
#include "Model/Tab/BrowserTab.h"

#include <memory>
#include <vector>

namespace norvale {

class SearchIndex {
public:
    // The tab list as the tab store publishes it: one immutable list shared by whoever reads it.
    using Tabs = std::shared_ptr<const std::vector<BrowserTab>>;

    SearchIndex() : SearchIndex(nullptr) {}
    explicit SearchIndex(Tabs tabs);

    // One entry per tab, in the list's order.
    const std::vector<Searchable>& entries() const { return storage->entries; }
    const Tabs& tabs() const { return storage->tabs; }

private:
    struct Storage {
        Tabs tabs;
        std::string bytes;
        CharacterMap maps;
        std::vector<Searchable> entries;
    };

    // Shared, so that copies of the index are cheap and its entries' pointers stay good in every copy.
    std::shared_ptr<const Storage> storage;
};

}  // namespace norvale
