#pragma once

// What the panel shows when it has no section, the first that applies: no browser runs; the query
// found nothing; the browsers were never read yet (a spinner); the browsers had no tabs.

#include <string>

namespace norvale {

struct EmptyState {
    enum class Kind { noBrowser, noMatch, reading, noTabs };

    Kind kind = Kind::noTabs;
    std::string text;  // the line shown; empty for the spinner

    static EmptyState of(bool anyBrowserRuns, const std::string& query, bool everRead);

    bool operator==(const EmptyState&) const = default;
};

}  // namespace norvale
