#include "Staged/SceneDefaults.h"

#include "Platform/Defaults.h"

namespace norvale {

namespace {

std::optional<PlistValue> plain(const Json& value) {
    if (value.is_boolean()) return PlistValue(value.get<bool>());
    if (value.is_number_integer()) return PlistValue(value.get<std::int64_t>());
    if (value.is_number_float()) return PlistValue(value.get<double>());
    if (value.is_string()) return PlistValue(value.get<std::string>());
    return std::nullopt;
}

}  // namespace

void SceneDefaults::apply(const Json& scene, DefaultsDomain& defaults) {
    if (!scene.is_object() || !scene.contains("norvale") || !scene["norvale"].is_object()) return;
    const Json& own = scene["norvale"];
    if (auto found = own.find("defaults"); found != own.end() && found->is_object()) {
        for (const auto& [key, value] : found->items()) {
            if (defaults.has(key)) continue;
            if (auto stored = plain(value)) defaults.set(key, std::move(*stored));
        }
    }
    if (auto found = own.find("data"); found != own.end() && found->is_object()) {
        for (const auto& [key, value] : found->items()) {
            if (defaults.has(key)) continue;
            const std::string text = value.dump();
            defaults.set(key, PlistValue(PlistValue::Data(text.begin(), text.end())));
        }
    }
}

}  // namespace norvale
