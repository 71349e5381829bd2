// The settings section: one line per stored setting, shown so that it helps support without telling what
// the user browsed or typed. A key whose name could hold account data is left out, name and all; a text
// under a key whose name says it could be personal (a title, an address, a search) is shown by its length
// only, as is any long text or one that looks like a path or an address. Numbers, dates and the sizes of
// data, arrays and dictionaries are never personal, whatever the key.

#include "Support/DiagnosticReport.h"

#include "Foundation/Dates.h"
#include "Foundation/Text.h"
#include "Platform/Platform.h"
#include "Platform/SystemInfo.h"
#include "System/UserDefaults.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

namespace norvale::DiagnosticReport {

namespace {

constexpr std::array<std::string_view, 4> kLeftOutWords{"token", "secret", "email", "password"};
constexpr std::array<std::string_view, 13> kPrivateWords{"pin",     "title",   "url",    "query", "search",
                                                          "history", "recent",  "closed", "saved", "folder",
                                                          "profile", "path",    "name"};
// The system's and the update framework's own keys, kept in every app's domain.
constexpr std::array<std::string_view, 4> kSkippedPrefixes{"NS", "Apple", "com.apple", "SU"};

// The longest text shown as it is under a key that is not private.
constexpr std::size_t kLongestShownText = 40;

bool containsAny(std::string_view text, std::span<const std::string_view> words) {
    return std::ranges::any_of(words, [&](std::string_view word) { return text.find(word) != std::string_view::npos; });
}

std::string countOf(std::size_t count, std::string_view one, std::string_view many) {
    return fmt::format("({} {})", count, count == 1 ? one : many);
}

std::string shownValue(const PlistValue& value, bool isPrivate) {
    using Kind = PlistValue::Kind;
    switch (value.kind()) {
    case Kind::boolean: return *value.boolean() ? "On" : "Off";
    case Kind::integer: {
        auto integer = *value.integer();
        return integer.isUnsigned ? fmt::format("{}", integer.bits)
                                  : fmt::format("{}", static_cast<std::int64_t>(integer.bits));
    }
    case Kind::real: return fmt::format("{}", *value.real());
    case Kind::string: {
        const std::string& text = *value.string();
        const std::size_t length = text::characterCount(text);
        if (isPrivate || length > kLongestShownText || text.find_first_of("/:") != std::string::npos) {
            return fmt::format("(text, {} characters)", length);
        }
        return text;
    }
    case Kind::date: return dates::iso8601(dates::fromReferenceDate(value.date()->sinceReferenceDate));
    case Kind::data: return fmt::format("({} bytes)", value.data()->size());
    case Kind::array: return countOf(value.array()->size(), "item", "items");
    case Kind::dictionary: return countOf(value.dictionary()->size(), "entry", "entries");
    }
    return "(set)";
}

}  // namespace

std::vector<std::string> settings(const PlistValue::Dictionary& domain) {
    std::vector<std::string> lines;
    // The dictionary's order is code-point order: upper-case letters sort before lower-case ones.
    for (const auto& [key, value] : domain) {
        if (std::ranges::any_of(kSkippedPrefixes, [&](std::string_view prefix) { return key.starts_with(prefix); })) continue;
        const std::string lower = text::lowercased(key);
        if (containsAny(lower, kLeftOutWords)) continue;
        lines.push_back(fmt::format("{}: {}", key, shownValue(value, containsAny(lower, kPrivateWords))));
    }
    if (lines.empty()) lines.push_back("None saved");
    return lines;
}

std::vector<std::string> settings() {
    if (platform::systemInfo().bundleIdentifier().empty()) return {"None saved"};
    return settings(UserDefaults::app().all());
}

}  // namespace norvale::DiagnosticReport
