/*
 * Picks the empty panel's state by early returns, so the order of the tests is their priority.
 */
#include "Panel/EmptyState.h"

#include "Runtime/Localized.h"

namespace norvale {

EmptyState EmptyState::of(bool anyBrowserRuns, const std::string& query, bool everRead) {
    if (!anyBrowserRuns) return {Kind::noBrowser, tr("No browser is open", "Empty panel: no supported browser runs")};
    if (!query.empty())
        return {Kind::noMatch, trf("No tab matches “{}”", "Empty panel: nothing found for the search; the words typed", query)};
    // A typed query has returned above even before the first reading, so the spinner needs an
    // empty query.
    if (!everRead) return {Kind::reading, {}};
    return {Kind::noTabs, tr("No tabs yet", "Empty panel: the browsers were read and had no tabs")};
}

}  // namespace norvale
