/*
 * Reads Google account clues out of hosts, page titles and page addresses, and rewrites an address
 * to point at another account slot. Reading and rewriting look for the slot in the same two
 * places, path first and query second, with the same number rules. They have to be changed
 * together, or a page would be rewritten somewhere other than where its slot is read.
 */
#include "Tab/GoogleAccount.h"

#include "Foundation/Regex.h"
#include "Foundation/Text.h"
#include "Foundation/Url.h"
#include "Tab/Hashing.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <array>
#include <charconv>
#include <vector>

namespace norvale {
namespace {

constexpr std::array<std::string_view, 2> googleDomains{"google.com", "youtube.com"};

// A decimal integer with an optional sign and nothing else; a number past the 64-bit range is no slot
// rather than a wrapped one.
std::optional<std::int64_t> decimalInteger(std::string_view text) {
    // `from_chars` takes a minus but no plus, so the plus is removed by hand. Without the second
    // check "+-5" would then read as -5.
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.starts_with('-')) return std::nullopt;
    }
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Empty text and out-of-range numbers set the error; the end check turns down leftovers, as in
    // "2x".
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Empty pieces are kept: "/mail/u/2/" gives "", "mail", "u", "2", "". Joining them with "/"
// restores the exact path, which `rewrite` depends on.
std::vector<std::string> segments(std::string_view path) {
    std::vector<std::string> pieces;
    while (true) {
        auto slash = path.find('/');
        pieces.emplace_back(path.substr(0, slash));
        if (slash == std::string_view::npos) return pieces;
        path.remove_prefix(slash + 1);
    }
}

// Segments are compared as the page names them, so an escaped "u" still counts as one.
std::string decodedSegment(const std::string& segment) {
    return Url::percentDecoded(segment).value_or(segment);
}

}  // namespace

std::string GoogleAccount::label() const {
    if (address) return *address;
    if (slot) return fmt::format("account {}", *slot);
    return {};
}

bool GoogleAccount::isGoogleHost(std::string_view host) {
    auto lowered = text::lowercased(host);
    for (auto domain : googleDomains) {
        if (lowered == domain) return true;
        // The character before the domain must be a dot: in "mail.google.com" index 15 - 10 - 1 =
        // 4 is one, while in "notgoogle.com" index 2 is "t". The length test comes first because
        // the subtraction is unsigned.
        if (lowered.size() > domain.size() && lowered.ends_with(domain) &&
            lowered[lowered.size() - domain.size() - 1] == '.') {
            return true;
        }
    }
    return false;
}

std::optional<std::string> GoogleAccount::addressInTitle(std::string_view title) {
    // Compiled once, on first use. The domain needs at least one dot, so "me@host" is no match.
    static const auto pattern = Regex::compile(R"([A-Za-z0-9._%+-]+@[A-Za-z0-9-]+(\.[A-Za-z0-9-]+)+)");
    if (!pattern) return std::nullopt;
    auto match = pattern->firstMatch(title);
    if (!match) return std::nullopt;
    return text::lowercased(match->text);
}

std::optional<std::int64_t> GoogleAccount::slotInUrl(std::string_view url) {
    auto parsed = Url::parse(url);
    if (!parsed) return std::nullopt;
    std::vector<std::string> pathSegments;
    for (auto& segment : segments(parsed->path())) {
        // Segments are decoded after the split, so an escaped slash can't create a new segment.
        if (!segment.empty()) pathSegments.push_back(decodedSegment(segment));
    }
    for (std::size_t i = 0; i < pathSegments.size(); ++i) {
        if (pathSegments[i] != "u") continue;
        if (i + 1 < pathSegments.size()) {
            if (auto slot = decimalInteger(pathSegments[i + 1])) return slot;
        }
        // Only the first "u" counts. In "/u/x/u/3" it has no number after it, so the 3 is ignored
        // and the query is tried instead.
        break;
    }
    for (const auto& item : parsed->queryItems().value_or(std::vector<Url::QueryItem>{})) {
        if (item.name != "authuser") continue;
        // The first "authuser" settles the matter even without a usable value; later ones are not
        // consulted.
        if (!item.value) return std::nullopt;
        return decimalInteger(*item.value);
    }
    return std::nullopt;
}

std::string GoogleAccount::rewrite(std::string_view url, std::int64_t slot) {
    auto parsed = Url::parse(url);
    if (!parsed) return std::string(url);
    // The slot is found as `slotInUrl` finds it, past empty segments, so the page moves to the slot read
    // from it; the empty segments themselves stay in the path.
    auto pathSegments = segments(parsed->path());
    // Holds the positions of the non-empty segments. "/mail//u/2/" gives 1, 3 and 4, so "u" at 3
    // is followed by the number at 4, and slot 5 yields "/mail//u/5/".
    std::vector<std::size_t> named;
    for (std::size_t i = 0; i < pathSegments.size(); ++i) {
        if (!pathSegments[i].empty()) named.push_back(i);
    }
    for (std::size_t n = 0; n < named.size(); ++n) {
        if (decodedSegment(pathSegments[named[n]]) != "u") continue;
        if (n + 1 < named.size() && decimalInteger(decodedSegment(pathSegments[named[n + 1]]))) {
            pathSegments[named[n + 1]] = std::to_string(slot);
            parsed->setPath(fmt::format("{}", fmt::join(pathSegments, "/")));
            return parsed->text();
        }
        break;
    }
    auto items = parsed->queryItems().value_or(std::vector<Url::QueryItem>{});
    // `slotInUrl` reads the first "authuser", so an old one left in place would win over the one
    // appended. With slot 3, "authuser=1&x=2" becomes "x=2&authuser=3".
    std::erase_if(items, [](const Url::QueryItem& item) { return item.name == "authuser"; });
    items.push_back({"authuser", std::to_string(slot)});
    parsed->setQueryItems(items);
    return parsed->text();
}

}  // namespace norvale

std::size_t std::hash<norvale::GoogleAccount>::operator()(const norvale::GoogleAccount& account) const noexcept {
    std::size_t seed = 0;
    norvale::detail::hashInto(seed, account.address);
    norvale::detail::hashInto(seed, account.slot);
    return seed;
}
