#pragma once

// Every text of the interface is a localizable string with a comment for translators. The program ships
// in English; `tr` looks a text up in the installed table and falls back to the text itself. Outside text
// (titles, names, addresses) is only ever an argument: `trf` formats our own text with fmt.

#include <fmt/format.h>

#include <map>
#include <string>
#include <string_view>

namespace norvale {

std::string tr(std::string_view text, std::string_view comment);

// Picks the plural form for `count` with the language's plural rules and puts the count where "{}" stands:
// trPlural("{} tab", "{} tabs", n, "...").
std::string trPlural(std::string_view one, std::string_view other, long long count, std::string_view comment);

template <typename... Args>
std::string trf(std::string_view text, std::string_view comment, Args&&... args) {
    return fmt::format(fmt::runtime(tr(text, comment)), std::forward<Args>(args)...);
}

// The translations in force: source text to translated text. Empty means English.
void installTranslations(std::map<std::string, std::string, std::less<>> table, std::string language);

}  // namespace norvale
