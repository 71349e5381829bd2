#include "Model/TypedQuery.h"

#include "Foundation/Regex.h"
#include "Foundation/Text.h"
#include "Foundation/Url.h"
#include "Tab/Hashing.h"

#include <utility>

namespace norvale::TypedQuery {
namespace {

// One host for the built-in template and for Chromium's base-address token, so a search without a
// profile template and one with Chromium's own template land on the same site.
constexpr std::string_view searchHost = "www.google.com";

// The patterns are ours and known to compile; were one ever to fail, it simply matches nothing.
std::optional<Regex> compiled(std::string_view pattern) {
    auto regex = Regex::compile(pattern);
    if (!regex) return std::nullopt;
    return std::move(*regex);
}

struct Patterns {
    std::optional<Regex> withScheme = compiled(R"(^[A-Za-z][A-Za-z0-9+.-]*://\S+$)");
    std::optional<Regex> localhost = compiled(R"(^localhost(:\d+)?([/?#]\S*)?$)");
    std::optional<Regex> numeric = compiled(R"(^(\d{1,3}\.){3}\d{1,3}(:\d+)?([/?#]\S*)?$)");
    std::optional<Regex> named = compiled(R"(^([A-Za-z0-9-]+\.)+[A-Za-z]{2,}(:\d+)?([/?#]\S*)?$)");
    std::optional<Regex> placeholder = compiled(R"(\{[^}]*\})");
};

const Patterns& patterns() {
    static const Patterns all;
    return all;
}

bool matches(const std::optional<Regex>& regex, std::string_view text) {
    return regex && regex->matchesWhole(text);
}

// Builds the new text apart instead of replacing in place, which makes g++ 12 warn falsely of
// overlapping copies (-Wrestrict) in optimised builds.
void replaceAll(std::string& text, std::string_view token, std::string_view replacement) {
    std::string replaced;
    std::size_t from = 0;
    for (auto at = text.find(token); at != std::string::npos; at = text.find(token, from)) {
        replaced.append(text, from, at - from);
        replaced.append(replacement);
        from = at + token.size();
    }
    if (from == 0) return;
    replaced.append(text, from);
    text = std::move(replaced);
}

}  // namespace

Intent Intent::address(std::string text, std::string url) {
    return {Kind::address, std::move(text), std::move(url)};
}

Intent Intent::search(std::string text) {
    return {Kind::search, std::move(text), {}};
}

std::optional<Intent> classify(std::string_view text) {
    auto typed = text::trimmed(text);
    if (typed.empty()) return std::nullopt;
    if (text::containsAny(typed, text::CharacterClass::whitespaceAndNewline)) return Intent::search(typed);
    const auto& p = patterns();
    if (matches(p.withScheme, typed)) return Intent::address(typed, typed);
    if (matches(p.localhost, typed) || matches(p.numeric, typed)) return Intent::address(typed, "http://" + typed);
    if (matches(p.named, typed)) return Intent::address(typed, "https://" + typed);
    return Intent::search(typed);
}

std::string searchURL(std::string_view query, const std::optional<std::string>& searchTemplate) {
    std::string address = searchTemplate.value_or("https://" + std::string(searchHost) + "/search?q={searchTerms}");
    replaceAll(address, "{google:baseURL}", "https://" + std::string(searchHost) + "/");
    // Trimming reads ill-formed bytes as U+FFFD, so the encoding always succeeds and typed text never
    // goes into the address unencoded.
    auto terms = Url::percentEncoded(text::trimmed(query), Url::Allowed::alphanumerics, "-_.~").value_or(std::string());
    replaceAll(address, "{searchTerms}", terms);
    replaceAll(address, "{inputEncoding}", "UTF-8");
    if (const auto& placeholder = patterns().placeholder) address = placeholder->replacingMatches(address, "");
    while (address.find("&&") != std::string::npos) replaceAll(address, "&&", "&");
    replaceAll(address, "?&", "?");
    while (address.ends_with('&') || address.ends_with('?')) address.pop_back();
    return address;
}

}  // namespace norvale::TypedQuery

std::size_t std::hash<norvale::TypedQuery::Intent>::operator()(const norvale::TypedQuery::Intent& intent) const noexcept {
    std::size_t seed = 0;
    norvale::detail::hashInto(seed, intent.kind);
    norvale::detail::hashInto(seed, intent.text);
    norvale::detail::hashInto(seed, intent.url);
    return seed;
}
