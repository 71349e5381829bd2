/*
 * Builds a tab's two text keys, reduces addresses to a host or to a comparable form, and hashes
 * the whole record. Finding a host has two routes: a character scan cuts it straight out of common
 * addresses, and the URL parser is asked only when the scan gives up. The scan's answer is used
 * without a second look, so it has to refuse whatever it can't fully judge. No call leaves state
 * behind for another.
 */
#include "Tab/BrowserTab.h"

#include "Foundation/Url.h"
#include "Tab/Hashing.h"

#include <array>

namespace norvale {

// The index is part of this text, so a tab that moves within its window gets a new id; `recentKey`
// leaves the index out.
std::string BrowserTab::id() const {
    return browser.bundleID + "|" + std::to_string(windowID) + "|" + tabID + "|" + std::to_string(index);
}

std::string BrowserTab::recentKey() const {
    if (browser.family == BrowserKind::Family::chromium) return browser.bundleID + "|" + tabID;
    return browser.bundleID + "|" + std::to_string(windowID) + "|" + url;
}

namespace {

constexpr bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

constexpr bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isHex(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// What a path, query or fragment may hold unescaped: unreserved, sub-delimiters, ":", "@", "/" and "?".
constexpr std::array<bool, 128> kAfterHost = [] {
    // The table covers ASCII only, so a byte from 0x80 up must be ruled out before it serves as an
    // index. "%" and "#" stay false because the scan in `plainHost` handles both itself.
    std::array<bool, 128> table{};
    for (const char c : std::string_view("-._~!$&'()*+,;=:@/?")) table[static_cast<unsigned char>(c)] = true;
    for (int c = 0; c < 128; ++c) table[c] = table[c] || isLetter(static_cast<char>(c)) || isDigit(static_cast<char>(c));
    return table;
}();

}  // namespace

std::optional<std::string_view> BrowserTab::plainHost(std::string_view url) {
    std::size_t at = 0;
    if (url.empty() || !isLetter(url[0])) return std::nullopt;
    while (at < url.size() && (isLetter(url[at]) || isDigit(url[at]) || url[at] == '+' || url[at] == '-' || url[at] == '.')) ++at;
    if (url.substr(at, 3) != "://") return std::nullopt;
    at += 3;
    const std::size_t hostStart = at;
    while (at < url.size() && (isLetter(url[at]) || isDigit(url[at]) || url[at] == '.' || url[at] == '-')) ++at;
    const std::size_t hostEnd = at;
    if (hostEnd == hostStart) return std::nullopt;
    if (at < url.size() && url[at] == ':') {
        const std::size_t digitsStart = ++at;
        while (at < url.size() && isDigit(url[at])) ++at;
        // A port past what an integer holds fails the parse; five digits never do.
        if (at - digitsStart > 5) return std::nullopt;
    }
    if (at < url.size() && url[at] != '/' && url[at] != '?' && url[at] != '#') return std::nullopt;
    bool inFragment = false;
    // The scan starts on the delimiter itself, so a "#" right after the host already counts as the
    // one allowed.
    for (; at < url.size(); ++at) {
        const auto c = static_cast<unsigned char>(url[at]);
        if (c == '#') {
            if (inFragment) return std::nullopt;
            inFragment = true;
        } else if (c == '%') {
            if (at + 2 >= url.size() || !isHex(url[at + 1]) || !isHex(url[at + 2])) return std::nullopt;
            at += 2;
        } else if (c >= 0x80 || !kAfterHost[c]) {
            return std::nullopt;
        }
    }
    std::string_view host = url.substr(hostStart, hostEnd - hostStart);
    if (host.starts_with("www.")) host.remove_prefix(4);
    return host;
}

std::string BrowserTab::hostOf(const std::string& url) {
    if (const auto plain = plainHost(url)) return std::string(*plain);
    auto parsed = Url::parse(url);
    if (!parsed) return url;
    auto hostText = parsed->host();
    if (!hostText) return url;
    if (hostText->starts_with("www.")) return hostText->substr(4);
    return *hostText;
}

std::string BrowserTab::normalize(std::string_view address) {
    auto parsed = Url::parse(address);
    if (!parsed) return std::string(address);
    auto result = parsed->removingQueryAndFragment().text();
    // Removing the query can leave nothing of an address that was only a query; the full text then
    // stands in, so such addresses don't all compare equal.
    if (result.empty()) result = address;
    if (result.ends_with('/')) result.pop_back();
    return result;
}

}  // namespace norvale

// Every field takes part, the Google account included, so a tab must not be changed while it is a
// key in a hashed container.
std::size_t std::hash<norvale::BrowserTab>::operator()(const norvale::BrowserTab& tab) const noexcept {
    std::size_t seed = 0;
    norvale::detail::hashInto(seed, tab.browser);
    norvale::detail::hashInto(seed, tab.windowID);
    norvale::detail::hashInto(seed, tab.tabID);
    norvale::detail::hashInto(seed, tab.index);
    norvale::detail::hashInto(seed, tab.title);
    norvale::detail::hashInto(seed, tab.url);
    norvale::detail::hashInto(seed, tab.isActiveInWindow);
    norvale::detail::hashInto(seed, tab.windowOrder);
    norvale::detail::hashInto(seed, tab.isPrivate);
    norvale::detail::hashInto(seed, tab.profile);
    norvale::detail::hashInto(seed, tab.googleAccount);
    norvale::detail::hashInto(seed, tab.windowName);
    return seed;
}
