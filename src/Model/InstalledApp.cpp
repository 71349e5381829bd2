/*
 * Gives an installed app its identity, the bundle ID or else the path, and a hash over the same
 * four fields equality compares, so equal apps hash alike.
 */
#include "Model/InstalledApp.h"

#include "Tab/Hashing.h"

namespace norvale {

std::string InstalledApp::id() const { return bundleID.value_or(url); }

}  // namespace norvale

std::size_t std::hash<norvale::InstalledApp>::operator()(const norvale::InstalledApp& app) const noexcept {
    std::size_t seed = 0;
    norvale::detail::hashInto(seed, app.url);
    norvale::detail::hashInto(seed, app.bundleID);
    norvale::detail::hashInto(seed, app.name);
    norvale::detail::hashInto(seed, app.words.size());
    for (const auto& word : app.words) norvale::detail::hashInto(seed, word);
    return seed;
}
