/*
 * Compiles a UTF-8 pattern into an ICU pattern and runs it against texts. Every Regex made by
 * compile() holds a pattern that compiled. Each query converts its text to UTF-16, makes its own
 * matcher and converts what it returns back to UTF-8, so calls share only the constant pattern. An
 * ICU error during a query isn't reported: it reads as no match, or as the text unchanged.
 */
#include "Foundation/Regex.h"

#include "Foundation/IcuStrings.h"

#include <fmt/format.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>
#include <unicode/utypes.h>

namespace norvale {

struct Regex::Compiled {
    std::unique_ptr<icu::RegexPattern> pattern;
};

using icustrings::unicode;
using icustrings::utf8;

Regex::Regex(std::shared_ptr<const Compiled> compiled) : compiled(std::move(compiled)) {}

std::expected<Regex, Regex::Failure> Regex::compile(std::string_view pattern, Options options) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError where{};
    uint32_t flags = options == Options::caseInsensitive ? UREGEX_CASE_INSENSITIVE : 0;
    std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(unicode(pattern), flags, where, status));
    if (U_FAILURE(status) || !compiled) {
        return std::unexpected(Failure{
            fmt::format("the regular expression didn't compile: {} at offset {}", u_errorName(status), where.offset),
            static_cast<int>(status)});
    }
    auto holder = std::make_shared<Compiled>();
    holder->pattern = std::move(compiled);
    return Regex(std::move(holder));
}

bool Regex::matchesWhole(std::string_view text) const {
    UErrorCode status = U_ZERO_ERROR;
    // The matcher refers to this string without copying it, so it must be a named local that
    // outlives the matcher.
    auto subject = unicode(text);
    std::unique_ptr<icu::RegexMatcher> matcher(compiled->pattern->matcher(subject, status));
    if (U_FAILURE(status)) return false;
    bool matched = matcher->matches(status);
    return U_SUCCESS(status) && matched;
}

std::optional<Regex::Match> Regex::firstMatch(std::string_view text) const {
    UErrorCode status = U_ZERO_ERROR;
    auto subject = unicode(text);
    std::unique_ptr<icu::RegexMatcher> matcher(compiled->pattern->matcher(subject, status));
    if (U_FAILURE(status)) return std::nullopt;
    if (!matcher->find(status) || U_FAILURE(status)) return std::nullopt;
    Match match;
    match.text = utf8(matcher->group(status));
    for (int32_t group = 1; group <= matcher->groupCount(); ++group) {
        // A start of -1 marks a group that took no part, while one that matched nothing gives "".
        // With "(a)|(b)" on "b", the groups are absent and "b".
        if (matcher->start(group, status) < 0) {
            match.groups.emplace_back(std::nullopt);
        } else {
            match.groups.emplace_back(utf8(matcher->group(group, status)));
        }
    }
    // ICU calls leave a failed status as it is, so one check covers the whole loop.
    if (U_FAILURE(status)) return std::nullopt;
    return match;
}

std::string Regex::replacingMatches(std::string_view text, std::string_view replacement) const {
    UErrorCode status = U_ZERO_ERROR;
    auto subject = unicode(text);
    std::unique_ptr<icu::RegexMatcher> matcher(compiled->pattern->matcher(subject, status));
    if (U_FAILURE(status)) return std::string(text);
    // ICU reads "$" and "\" in a replacement as references; quoting them keeps the replacement literal.
    icu::UnicodeString literal;
    auto raw = unicode(replacement);
    // Neither special character is ever half of a surrogate pair, so going unit by unit keeps
    // other characters whole; "$1" becomes "\$1".
    for (int32_t i = 0; i < raw.length(); ++i) {
        char16_t unit = raw.charAt(i);
        if (unit == u'$' || unit == u'\\') literal.append(u'\\');
        literal.append(unit);
    }
    auto result = matcher->replaceAll(literal, status);
    if (U_FAILURE(status)) return std::string(text);
    return utf8(result);
}

}  // namespace norvale
