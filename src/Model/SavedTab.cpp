/*
 * Derives a saved tab's host from its address, and a hash that mixes exactly the two fields that
 * equality compares.
 */
#include "Model/SavedTab.h"

#include "Tab/BrowserTab.h"
#include "Tab/Hashing.h"

namespace norvale {

std::string SavedTab::host() const { return BrowserTab::hostOf(url); }

}  // namespace norvale

std::size_t std::hash<norvale::SavedTab>::operator()(const norvale::SavedTab& tab) const noexcept {
    std::size_t seed = 0;
    norvale::detail::hashInto(seed, tab.title);
    norvale::detail::hashInto(seed, tab.url);
    return seed;
}
