#pragma once

#include "Tab/BrowserKind.h"
#include "Runtime/Locked.h"

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace norvale {

// The one place that tells which browser a bundle identifier names: the browsers built into the program
// and the kinds browser detection found or settled while the program runs. Its combined list sets the
// order in which the tab store reads browsers and merges their tabs. Safe from any thread: the kinds
// found at run time sit behind a lock that no operation holds while calling out.
class BrowserRegistry {
public:
    // The process's catalogue, built on first use and kept for the life of the process.
    static BrowserRegistry& shared();

    // The built-in browsers in catalogue order: Chromium family, Arc, WebKit family, Firefox family.
    static std::span<const BrowserKind> known();
    // True when a built-in row has this bundle identifier; kinds registered at run time don't count.
    static bool isKnown(std::string_view bundleID);

    // Records a kind found or settled at run time. It replaces an earlier one for the same identifier,
    // built-in row included, wherever kinds are looked up; a browser outside the built-in rows keeps the
    // place of its first registration.
    void registerKind(const BrowserKind& kind);
    // The kind registered for the identifier, else its built-in row, else none. Case matters.
    std::optional<BrowserKind> kind(std::string_view bundleID) const;
    // The built-in rows in order, each replaced by its registered kind, then the other registered
    // browsers in the order they were first registered.
    std::vector<BrowserKind> all() const;

private:
    struct Found {
        std::vector<std::string> order;  // identifiers outside the built-in rows, first registration first
        std::map<std::string, BrowserKind, std::less<>> kinds;
    };
    Locked<Found> found;
};

}  // namespace norvale
