#pragma once

#include <optional>
#include <string>

// What the user typed into the panel, read as an address or a web search, and the search templates the
// search address is built from.
namespace norvale::TypedQuery {

// The default search template of a Chromium profile, read from its "Preferences" file: the text at
// "default_search_provider_data" / "template_url_data" / "url", and only when it holds "{searchTerms}".
// Anything else (a file that can't be read, isn't JSON, lacks a member or has one of another type, a
// template without the terms) gives none. Keeps nothing.
std::optional<std::string> templateInPreferences(const std::string& preferencesPath);

}  // namespace norvale::TypedQuery
