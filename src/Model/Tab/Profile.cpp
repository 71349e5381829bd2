/*
 * Derives a profile's id and a hash over its four fields.
 */
#include "Model/Tab/Profile.h"

#include "Model/Tab/Hashing.h"

namespace norvale {

std::string Profile::id() const {
    if (!directory.empty()) return browser + "|" + directory;
    // The "name:" part keeps a profile without a folder, named "Work", apart from one whose folder
    // is "Work".
    return browser + "|name:" + name;
}

}  // namespace norvale

std::size_t std::hash<norvale::Profile>::operator()(const norvale::Profile& profile) const noexcept {
    std::size_t seed = 0;
    norvale::detail::hashInto(seed, profile.browser);
    norvale::detail::hashInto(seed, profile.directory);
    norvale::detail::hashInto(seed, profile.name);
    norvale::detail::hashInto(seed, profile.color);
    return seed;
}
