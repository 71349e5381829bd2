#pragma once

#include "Tab/BrowserTab.h"

#include <cstdint>
#include <vector>

namespace norvale {

// One published reading of every browser's tabs, in catalogue order. Once published it never changes and
// every reader shares it, so a reader keeps the list it built from for as long as it needs it without
// copying a tab, and knows by the version whether the store has published another since.
struct TabSnapshot {
    std::vector<BrowserTab> tabs;
    // The store's tab version when this list was published.
    std::int64_t version = 0;
};

}  // namespace norvale
