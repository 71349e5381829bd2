/*
 * Applies a scene's capture permission, preferences and trackpads, in that order, to the caller's
 * services. Each part is optional, and a missing one changes nothing. Values are written as they
 * are read, so a failure late in the scene leaves the earlier settings in place.
 */
#include "Platform/Sim/SimSceneServices.h"

#include "Foundation/Json.h"

#include <fmt/format.h>

namespace norvale::sim {

namespace {

using json = nlohmann::json;

// Joins the place and the reason, as in "scene.trackpads: expected a count from 0 to 4".
std::unexpected<SceneFailure> fail(std::string where, std::string_view what) {
    return std::unexpected(SceneFailure{fmt::format("{}: {}", where, what)});
}

// A trackpad or two is what a Mac has; more is a mistake in the scene.
constexpr int kMostTrackpads = 4;

}  // namespace

std::expected<void, SceneFailure> SimSceneServices::load(const json& scene, SimServices& services) {
    if (!scene.is_object()) return fail("scene", "expected an object");

    // A "permissions" value that is not an object is passed over without a failure, while a
    // "screenRecording" that is not a Boolean is refused.
    if (const json* permissions = norvale::json::member(scene, "permissions"); permissions && permissions->is_object()) {
        if (const json* recording = norvale::json::member(*permissions, "screenRecording")) {
            auto allowed = norvale::json::boolean(*recording);
            if (!allowed) return fail("scene.permissions.screenRecording", "expected true or false");
            services.screenCapture().setAllowed(*allowed);
        }
    }

    if (const json* preferences = norvale::json::member(scene, "preferences")) {
        if (!preferences->is_object()) return fail("scene.preferences", "expected an object of domains");
        for (const auto& [name, values] : preferences->items()) {
            const std::string where = "preferences." + name;
            if (!values.is_object()) return fail(where, "expected an object of settings");
            auto domain = services.defaults().domain(name);
            if (!domain) return fail(where, domain.error().description);
            // Settings are stored one at a time: when the third of a domain can't be converted,
            // the first two are already set.
            for (const auto& [key, value] : values.items()) {
                auto stored = norvale::json::plistValue(value);
                if (!stored) return fail(where + "." + key, "expected true, false, a number or a text");
                (*domain)->set(key, std::move(*stored));
            }
        }
    }

    if (const json* trackpads = norvale::json::member(scene, "trackpads")) {
        auto count = norvale::json::int32(*trackpads);
        // The range is checked before the loop, so a count of 5 or -1 connects none.
        if (!count || *count < 0 || *count > kMostTrackpads) return fail("scene.trackpads", "expected a count from 0 to 4");
        for (int connected = 0; connected < *count; ++connected) services.connectTrackpad();
    }
    return {};
}

}  // namespace norvale::sim
