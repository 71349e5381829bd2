#include "Model/SavedTab.h"

#include "Foundation/Url.h"
#include "Model/Tab/Hashing.h"

namespace norvale {

std::string SavedTab::host() const {
    auto parsed = Url::parse(url);
    if (!parsed) return url;
    auto hostText = parsed->host();
    if (!hostText) return url;
    if (hostText->starts_with("www.")) return hostText->substr(4);
    return *hostText;
}

}  // namespace norvale

std::size_t std::hash<norvale::SavedTab>::operator()(const norvale::SavedTab& tab) const noexcept {
    std::size_t seed = 0;
    norvale::detail::hashInto(seed, tab.title);
    norvale::detail::hashInto(seed, tab.url);
    return seed;
}
