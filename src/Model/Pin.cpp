/*
 * Ranks a tab against a pin by ruling out mismatches first and then trying ever looser address
 * comparisons, and hashes pins for use as keys.
 */
#include "Model/Pin.h"

#include "Tab/BrowserTab.h"
#include "Tab/Hashing.h"

namespace norvale {

std::string Pin::host() const {
    if (window) return window->appName;
    return BrowserTab::hostOf(url);
}

std::optional<int> Pin::match(const BrowserTab& tab) const {
    if (window) return std::nullopt;
    if (tab.browser.bundleID != browser) return std::nullopt;
    if (tab.isPrivate) return std::nullopt;
    // A tab whose source names no profile can't be told apart by profile, so it passes.
    if (profileDirectory && !profileDirectory->empty() && tab.profile && tab.profile->directory != *profileDirectory)
        return std::nullopt;
    // Strictest test first, as an identical address would pass the later ones too: for a pin at
    // "/a?x=1", "/a" on the same host gives 2 and "/b" gives 1.
    if (tab.url == url) return 3;
    if (BrowserTab::normalize(tab.url) == BrowserTab::normalize(url)) return 2;
    if (tab.host() == host()) return 1;
    return std::nullopt;
}

}  // namespace norvale

std::size_t std::hash<norvale::Pin>::operator()(const norvale::Pin& pin) const noexcept {
    // Covers the fields the defaulted equality compares; one left out would only cost collisions.
    std::size_t seed = 0;
    norvale::detail::hashInto(seed, pin.id.text());
    norvale::detail::hashInto(seed, pin.browser);
    norvale::detail::hashInto(seed, pin.profileDirectory);
    norvale::detail::hashInto(seed, pin.profileName);
    norvale::detail::hashInto(seed, pin.url);
    norvale::detail::hashInto(seed, pin.title);
    norvale::detail::hashInto(seed, pin.window);
    return seed;
}
