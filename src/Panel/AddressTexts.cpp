/*
 * Folds a tab's title, host and address tail into the bytes a SearchQuery scores.
 */
#include "Panel/AddressTexts.h"

#include "Tab/BrowserTab.h"

namespace norvale {

AddressTexts AddressTexts::of(std::string_view title, const std::string& url) {
    AddressTexts texts{.title = SearchQuery::foldedBytes(title).bytes,
                       .host = SearchQuery::foldedBytes(BrowserTab::hostOf(url)).bytes};
    std::string foldedURL = SearchQuery::foldedBytes(url).bytes;
    const std::size_t scheme = foldedURL.find("://");
    if (scheme == std::string::npos) {
        texts.path = std::move(foldedURL);
    } else if (const std::size_t slash = foldedURL.find('/', scheme + 3); slash != std::string::npos) {
        texts.path = foldedURL.substr(slash);
    }
    return texts;
}

}  // namespace norvale
