#pragma once

// A URL as the platform reads one: an RFC 3986 URI reference. Text that is not a valid reference is first
// mended as the platform's URL type mends it (a host outside ASCII in its international form, any other
// character outside URL syntax percent-encoded in UTF-8); text that is still no valid reference (a bad
// scheme or port, an unclosed IP literal, bytes that are not UTF-8) gives no URL at all. The parts are kept
// as they were written or mended, percent escapes and letter case included, so a valid URL serialises
// back to the text it came from until one of its parts is changed.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norvale {

class Url {
public:
    struct QueryItem {
        std::string name;                  // percent escapes decoded
        std::optional<std::string> value;  // absent when the item has no "="
        bool operator==(const QueryItem&) const = default;
    };

    // The characters a percent encoding leaves as they are.
    enum class Allowed {
        path,           // unreserved, sub-delimiters, ":", "@" and "/"
        alphanumerics,  // letters, marks and digits of any script, left unencoded in UTF-8
    };

    static std::optional<Url> parse(std::string_view text);

    // The scheme as written ("HTTPS" stays "HTTPS"); absent for a relative reference.
    const std::optional<std::string>& scheme() const { return schemeText; }
    bool isAbsolute() const { return schemeText.has_value(); }
    // The host in its percent-encoded form with its case kept; an IPv6 address without its brackets.
    // Absent when there is no authority ("mailto:") or the authority's host is empty ("file:///").
    std::optional<std::string> host() const;
    std::optional<int> port() const { return portNumber; }
    // The user and password of the authority, percent-encoded.
    std::optional<std::string> user() const;
    std::optional<std::string> password() const;
    // The path, percent-encoded; empty when there is none.
    const std::string& path() const { return pathText; }
    const std::optional<std::string>& query() const { return queryText; }
    const std::optional<std::string>& fragment() const { return fragmentText; }

    // The query split at "&" and then at the first "=", decoded; absent when there is no query, and an
    // empty list for an empty one.
    std::optional<std::vector<QueryItem>> queryItems() const;
    // Replaces the query with the items, encoded; absent items remove the query.
    void setQueryItems(const std::optional<std::vector<QueryItem>>& items);
    void setPath(std::string percentEncodedPath) { pathText = std::move(percentEncodedPath); }
    void setQuery(std::optional<std::string> percentEncodedQuery) { queryText = std::move(percentEncodedQuery); }
    void setFragment(std::optional<std::string> percentEncodedFragment) { fragmentText = std::move(percentEncodedFragment); }

    Url removingQueryAndFragment() const;
    // The URL with `component` added to its path after a "/", the component percent-encoded for a path.
    Url appendingPathComponent(std::string_view component) const;

    // The parts put together again.
    std::string text() const;

    // Percent-encodes every byte of the UTF-8 text outside the allowed set and `alsoAllowed` (ASCII
    // characters). Absent when the text is not valid UTF-8.
    static std::optional<std::string> percentEncoded(std::string_view text, Allowed allowed, std::string_view alsoAllowed = {});
    // Absent when an escape is malformed.
    static std::optional<std::string> percentDecoded(std::string_view text);

    bool operator==(const Url&) const = default;

private:
    Url() = default;

    // The text with what a valid reference can't hold encoded, part by part; absent when it can't be.
    static std::optional<std::string> mended(std::string_view text);
    // The parts of a valid reference as written; absent when the port is out of range.
    static std::optional<Url> decomposed(std::string_view text);

    std::optional<std::string> schemeText;
    std::optional<std::string> userInfoText;
    std::optional<std::string> hostText;  // as written, brackets of an IP literal included
    std::optional<std::string> portText;
    std::optional<int> portNumber;
    std::string pathText;
    std::optional<std::string> queryText;
    std::optional<std::string> fragmentText;
};

}  // namespace norvale
