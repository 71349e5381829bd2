#include "Foundation/Url.h"

#include "Foundation/Text.h"

#include <unicode/bytestream.h>
#include <unicode/idna.h>
#include <uriparser/Uri.h>

#include <charconv>
#include <climits>
#include <memory>

namespace norvale {

namespace {

// uriparser decides whether the text is a valid reference; the parts are then cut from the text by the
// standard's own decomposition, which is exact for a valid reference and keeps every byte as written.
bool isValidReference(std::string_view text) {
    std::string copy(text);
    UriUriA uri;
    const char* errorPosition = nullptr;
    int result = uriParseSingleUriExA(&uri, copy.data(), copy.data() + copy.size(), &errorPosition);
    if (result == URI_SUCCESS) uriFreeUriMembersA(&uri);
    return result == URI_SUCCESS;
}

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

bool isPathCharacter(unsigned char c) {
    static constexpr std::string_view others = "!$&'()*+,;=:@/";
    return isUnreserved(c) || others.find(static_cast<char>(c)) != std::string_view::npos;
}

// A query item keeps "&" and "=" encoded so that it reads back as the same item.
bool isQueryItemCharacter(unsigned char c, bool isName) {
    if (c == '&' || (isName && c == '=')) return false;
    return isPathCharacter(c) || c == '?';
}

void appendEscape(std::string& out, unsigned char c) {
    static constexpr char hex[] = "0123456789ABCDEF";
    out.push_back('%');
    out.push_back(hex[c >> 4]);
    out.push_back(hex[c & 0xF]);
}

std::string encodedBytes(std::string_view text, bool (*allowed)(unsigned char, bool), bool isName) {
    std::string out;
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (allowed(c, isName)) {
            out.push_back(ch);
        } else {
            appendEscape(out, c);
        }
    }
    return out;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isSubDelimiter(unsigned char c) { return std::string_view("!$&'()*+,;=").find(static_cast<char>(c)) != std::string_view::npos; }

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The characters each part may hold besides escapes.
bool allowedInUserInfo(unsigned char c) { return isUnreserved(c) || isSubDelimiter(c) || c == ':'; }
bool allowedInHost(unsigned char c) { return isUnreserved(c) || isSubDelimiter(c); }
bool allowedInQuery(unsigned char c) { return isPathCharacter(c) || c == '?'; }

std::string encodedPart(std::string_view part, bool (*allowed)(unsigned char)) {
    std::string out;
    out.reserve(part.size());
    for (std::size_t i = 0; i < part.size(); ++i) {
        auto c = static_cast<unsigned char>(part[i]);
        bool startsEscape = c == '%' && i + 2 < part.size() && isHex(part[i + 1]) && isHex(part[i + 2]);
        if (allowed(c) || startsEscape) {
            out.push_back(part[i]);
        } else {
            appendEscape(out, c);
        }
    }
    return out;
}

// The international form of a host name; none when a label can't take one.
std::optional<std::string> asciiHost(std::string_view host) {
    static const std::unique_ptr<icu::IDNA> idna = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::IDNA> made(icu::IDNA::createUTS46Instance(
            UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII, status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    if (!idna) return std::nullopt;
    std::string out;
    icu::StringByteSink<std::string> sink(&out);
    icu::IDNAInfo info;
    UErrorCode status = U_ZERO_ERROR;
    idna->nameToASCII_UTF8(icu::StringPiece(host.data(), static_cast<int32_t>(host.size())), sink, info, status);
    if (U_FAILURE(status) || info.hasErrors()) return std::nullopt;
    return out;
}

bool isAscii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

}  // namespace

std::optional<Url> Url::parse(std::string_view text) {
    if (text.empty()) return std::nullopt;
    if (isValidReference(text)) return decomposed(text);
    auto mendedText = mended(text);
    if (!mendedText || !isValidReference(*mendedText)) return std::nullopt;
    return decomposed(*mendedText);
}

// Mending text that is no valid reference, as the platform's URL type does before it gives up: the text
// is cut into its parts the way the standard's own decomposition cuts any string, each part has the
// characters it may not hold encoded, and the result must then be a valid reference. A host with letters
// outside ASCII takes its international (IDNA) form, "féchpo.mari.com" becoming "xn--fchpo-bsa.mari.com";
// elsewhere a character outside URL syntax becomes its UTF-8 bytes percent-encoded, so "csfé" is read as
// "csf%C3%A9" and a space as "%20". A "%" that already starts an escape stays as it is, so encoded text is
// never encoded twice. The scheme and the port are never mended: a text whose scheme or port is wrong
// stays refused.
//
//   "https://féchpo.mari.com/a b?q=é"   ->   "https://xn--fchpo-bsa.mari.com/a%20b?q=%C3%A9"
std::optional<std::string> Url::mended(std::string_view text) {
    if (!text::isValidUtf8(text)) return std::nullopt;
    std::string out;
    std::string_view rest = text;

    auto schemeEnd = rest.find_first_of(":/?#");
    if (schemeEnd != std::string_view::npos && schemeEnd > 0 && rest[schemeEnd] == ':') {
        out += rest.substr(0, schemeEnd + 1);
        rest.remove_prefix(schemeEnd + 1);
    }

    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        out += "//";
        std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
        rest.remove_prefix(authority.size());
        // A user name can't hold "@": the last one ends the user part, as browsers read such addresses.
        if (auto at = authority.rfind('@'); at != std::string_view::npos) {
            out += encodedPart(authority.substr(0, at), allowedInUserInfo);
            out.push_back('@');
            authority.remove_prefix(at + 1);
        }
        if (authority.starts_with('[')) {
            // An address in brackets is checked as it stands.
            out += authority;
        } else {
            std::string_view host = authority.substr(0, authority.find(':'));
            if (isAscii(host)) {
                out += encodedPart(host, allowedInHost);
            } else {
                auto ascii = asciiHost(host);
                if (!ascii) return std::nullopt;
                out += *ascii;
            }
            out += authority.substr(host.size());
        }
    }

    auto pathEnd = rest.find_first_of("?#");
    out += encodedPart(rest.substr(0, pathEnd), isPathCharacter);
    rest.remove_prefix(std::min(pathEnd, rest.size()));
    if (rest.starts_with('?')) {
        rest.remove_prefix(1);
        auto queryEnd = rest.find('#');
        out.push_back('?');
        out += encodedPart(rest.substr(0, queryEnd), allowedInQuery);
        rest.remove_prefix(std::min(queryEnd, rest.size()));
    }
    if (rest.starts_with('#')) {
        out.push_back('#');
        // Every later "#" is part of the fragment, and encoded.
        out += encodedPart(rest.substr(1), allowedInQuery);
    }
    return out;
}

std::optional<Url> Url::decomposed(std::string_view text) {
    Url url;
    std::string_view rest = text;

    // scheme ":" — a scheme never holds "/", "?" or "#", so a ":" ahead of those ends one.
    auto schemeEnd = rest.find_first_of(":/?#");
    if (schemeEnd != std::string_view::npos && schemeEnd > 0 && rest[schemeEnd] == ':') {
        url.schemeText = std::string(rest.substr(0, schemeEnd));
        rest.remove_prefix(schemeEnd + 1);
    }

    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        auto authorityEnd = rest.find_first_of("/?#");
        std::string_view authority = rest.substr(0, authorityEnd);
        rest.remove_prefix(authority.size());
        if (auto at = authority.find('@'); at != std::string_view::npos) {
            url.userInfoText = std::string(authority.substr(0, at));
            authority.remove_prefix(at + 1);
        }
        std::size_t hostEnd = authority.starts_with('[') ? authority.find(']') + 1 : authority.find(':');
        if (hostEnd > authority.size()) hostEnd = authority.size();
        url.hostText = std::string(authority.substr(0, hostEnd));
        authority.remove_prefix(hostEnd);
        if (authority.starts_with(':')) {
            auto digits = authority.substr(1);
            url.portText = std::string(digits);
            if (!digits.empty()) {
                long long port = 0;
                auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
                if (error != std::errc() || end != digits.data() + digits.size() || port > INT_MAX) return std::nullopt;
                url.portNumber = static_cast<int>(port);
            }
        }
    }

    auto pathEnd = rest.find_first_of("?#");
    url.pathText = std::string(rest.substr(0, pathEnd));
    rest.remove_prefix(url.pathText.size());
    if (rest.starts_with('?')) {
        rest.remove_prefix(1);
        auto queryEnd = rest.find('#');
        url.queryText = std::string(rest.substr(0, queryEnd));
        rest.remove_prefix(url.queryText->size());
    }
    if (rest.starts_with('#')) url.fragmentText = std::string(rest.substr(1));
    return url;
}

std::optional<std::string> Url::host() const {
    if (!hostText || hostText->empty()) return std::nullopt;
    if (hostText->front() == '[' && hostText->size() >= 2) return hostText->substr(1, hostText->size() - 2);
    return hostText;
}

std::optional<std::string> Url::user() const {
    if (!userInfoText) return std::nullopt;
    return userInfoText->substr(0, userInfoText->find(':'));
}

std::optional<std::string> Url::password() const {
    if (!userInfoText) return std::nullopt;
    auto colon = userInfoText->find(':');
    if (colon == std::string::npos) return std::nullopt;
    return userInfoText->substr(colon + 1);
}

std::optional<std::vector<Url::QueryItem>> Url::queryItems() const {
    if (!queryText) return std::nullopt;
    std::vector<QueryItem> items;
    if (queryText->empty()) return items;
    std::string_view rest = *queryText;
    while (true) {
        auto end = rest.find('&');
        std::string_view piece = rest.substr(0, end);
        QueryItem item;
        auto equals = piece.find('=');
        auto name = piece.substr(0, equals);
        item.name = percentDecoded(name).value_or(std::string(name));
        if (equals != std::string_view::npos) {
            auto value = piece.substr(equals + 1);
            item.value = percentDecoded(value).value_or(std::string(value));
        }
        items.push_back(std::move(item));
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return items;
}

void Url::setQueryItems(const std::optional<std::vector<QueryItem>>& items) {
    if (!items) {
        queryText.reset();
        return;
    }
    std::string query;
    for (std::size_t i = 0; i < items->size(); ++i) {
        const auto& item = (*items)[i];
        if (i > 0) query.push_back('&');
        query += encodedBytes(item.name, isQueryItemCharacter, true);
        if (item.value) {
            query.push_back('=');
            query += encodedBytes(*item.value, isQueryItemCharacter, false);
        }
    }
    queryText = std::move(query);
}

Url Url::removingQueryAndFragment() const {
    Url url = *this;
    url.queryText.reset();
    url.fragmentText.reset();
    return url;
}

Url Url::appendingPathComponent(std::string_view component) const {
    Url url = *this;
    if (url.pathText.empty() ? url.hostText.has_value() : !url.pathText.ends_with('/')) url.pathText.push_back('/');
    url.pathText += encodedBytes(component, [](unsigned char c, bool) { return isPathCharacter(c); }, false);
    return url;
}

std::string Url::text() const {
    std::string out;
    if (schemeText) out += *schemeText + ":";
    if (hostText) {
        out += "//";
        if (userInfoText) out += *userInfoText + "@";
        out += *hostText;
        if (portText) out += ":" + *portText;
    }
    out += pathText;
    if (queryText) out += "?" + *queryText;
    if (fragmentText) out += "#" + *fragmentText;
    return out;
}

std::optional<std::string> Url::percentEncoded(std::string_view text, Allowed allowed, std::string_view alsoAllowed) {
    if (!text::isValidUtf8(text)) return std::nullopt;
    std::string out;
    auto encodeBytes = [&](std::string_view bytes) {
        for (char ch : bytes) appendEscape(out, static_cast<unsigned char>(ch));
    };
    const char* data = text.data();
    std::size_t at = 0;
    for (char32_t scalar : text::scalars(text)) {
        std::size_t length = scalar < 0x80 ? 1 : scalar < 0x800 ? 2 : scalar < 0x10000 ? 3 : 4;
        std::string_view bytes(data + at, length);
        at += length;
        bool keep = false;
        if (scalar < 0x80 && alsoAllowed.find(static_cast<char>(scalar)) != std::string_view::npos) {
            keep = true;
        } else if (allowed == Allowed::path) {
            keep = scalar < 0x80 && isPathCharacter(static_cast<unsigned char>(scalar));
        } else {
            keep = text::isAlphanumeric(scalar);
        }
        if (keep) {
            out += bytes;
        } else {
            encodeBytes(bytes);
        }
    }
    return out;
}

std::optional<std::string> Url::percentDecoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        if (i + 2 >= text.size()) return std::nullopt;
        int high = hexValue(text[i + 1]);
        int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    // Decoded bytes that are not UTF-8 are no text.
    if (!text::isValidUtf8(out)) return std::nullopt;
    return out;
}

}  // namespace norvale
