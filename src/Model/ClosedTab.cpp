/*
 * Turns a live tab into a closed-tab record, and hashes a record over the same seven fields its
 * defaulted equality compares, so a field added to one must reach the other.
 */
#include "Model/ClosedTab.h"

#include "Tab/Hashing.h"

namespace norvale {

ClosedTab::ClosedTab(const BrowserTab& tab, double closedAt)
    : title(tab.title.empty() ? tab.url : tab.title),
      url(tab.url),
      browser(tab.browser.bundleID),
      closedAt(closedAt) {
    // Without a profile both fields stay absent, which differs from a profile whose directory is
    // empty.
    if (tab.profile) {
        profileDirectory = tab.profile->directory;
        profileName = tab.profile->name;
    }
}

}  // namespace norvale

std::size_t std::hash<norvale::ClosedTab>::operator()(const norvale::ClosedTab& entry) const noexcept {
    std::size_t seed = 0;
    norvale::detail::hashInto(seed, entry.id.text());
    norvale::detail::hashInto(seed, entry.title);
    norvale::detail::hashInto(seed, entry.url);
    norvale::detail::hashInto(seed, entry.browser);
    norvale::detail::hashInto(seed, entry.profileDirectory);
    norvale::detail::hashInto(seed, entry.profileName);
    norvale::detail::hashInto(seed, entry.closedAt);
    return seed;
}
