#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// What the user typed into the panel, read as an address or a web search, and the search templates the
// search address is built from.
namespace norvale::TypedQuery {

// What the typed text means: a web address to open, or words to search for.
struct Intent {
    enum class Kind { address, search };

    Kind kind = Kind::search;
    std::string text;  // as typed, trimmed
    std::string url;   // the address to open; empty for a search

    static Intent address(std::string text, std::string url);
    static Intent search(std::string text);

    bool operator==(const Intent&) const = default;
};

// An address when the trimmed text is one word shaped like a URL with a scheme, localhost, four dotted
// numbers or a dotted host name ending in two or more letters (each with an optional port and path),
// given "http://" or "https://" as it needs; any other text is a search. Absent for empty or blank text.
std::optional<Intent> classify(std::string_view text);

// The web-search address for the query: the template (Google's when none is given) with the query
// percent-encoded in place of "{searchTerms}", "{google:baseURL}" and "{inputEncoding}" filled in,
// every other "{...}" token dropped and the separators left dangling by dropped tokens tidied away.
std::string searchURL(std::string_view query, const std::optional<std::string>& searchTemplate);

}  // namespace norvale::TypedQuery

template <>
struct std::hash<norvale::TypedQuery::Intent> {
    std::size_t operator()(const norvale::TypedQuery::Intent& intent) const noexcept;
};
