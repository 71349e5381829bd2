#include "Model/TypedQuery.h"

#include "Foundation/Files.h"
#include "Foundation/Json.h"

namespace norvale::TypedQuery {

std::optional<std::string> templateInPreferences(const std::string& preferencesPath) {
    auto text = files::readText(preferencesPath);
    if (!text) return std::nullopt;
    auto preferences = json::parse(*text);
    if (!preferences || !preferences->is_object()) return std::nullopt;
    const Json* provider = json::member(*preferences, "default_search_provider_data");
    const Json* templateData = provider ? json::member(*provider, "template_url_data") : nullptr;
    const Json* url = templateData ? json::member(*templateData, "url") : nullptr;
    auto address = url ? json::string(*url) : std::nullopt;
    if (!address || address->find("{searchTerms}") == std::string::npos) return std::nullopt;
    return address;
}

}  // namespace norvale::TypedQuery
