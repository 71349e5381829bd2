#pragma once

#include "Model/FuzzyMatch.h"

#include <optional>
#include <string>
#include <string_view>

namespace norvale {

// The three texts a closed tab or a saved tab is scored over, folded as the query is: the title, the
// address's host without a leading "www." (the whole address when it has no host) and the address from
// the first "/" after "://" (the whole address when it has no "://"). Tabs of the browsers come folded in
// the search index; these few are folded while the sections are built.
struct AddressTexts {
    std::string title;
    std::string host;
    std::string path;

    static AddressTexts of(std::string_view title, const std::string& url);

    std::optional<double> score(const SearchQuery& query) const { return query.score(title, host, path); }
};

}  // namespace norvale
