/*
 * Seeds the settings in two passes, plain values first and JSON blobs second, so a key stored from
 * "defaults" is not replaced by one of the same name under "data".
 */
#include "Staged/SceneDefaults.h"

#include "Platform/Defaults.h"

namespace norvale {

void SceneDefaults::apply(const Json& scene, DefaultsDomain& defaults) {
    if (!scene.is_object() || !scene.contains("norvale") || !scene["norvale"].is_object()) return;
    const Json& own = scene["norvale"];
    if (auto found = own.find("defaults"); found != own.end() && found->is_object()) {
        for (const auto& [key, value] : found->items()) {
            if (defaults.has(key)) continue;
            // A value with no property list form is skipped.
            if (auto stored = json::plistValue(value)) defaults.set(key, std::move(*stored));
        }
    }
    if (auto found = own.find("data"); found != own.end() && found->is_object()) {
        for (const auto& [key, value] : found->items()) {
            if (defaults.has(key)) continue;
            // For example, "pins": [] is stored as the two bytes [].
            const std::string text = value.dump();
            defaults.set(key, PlistValue(PlistValue::Data(text.begin(), text.end())));
        }
    }
}

}  // namespace norvale
