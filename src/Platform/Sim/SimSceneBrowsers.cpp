/*
 * Turns a scene's browser entries into simulated browsers, going through the list in order and
 * picking a factory by each entry's family text. The factories share the caller's desktop and
 * scripting, and those for "chromium" and "firefox" also get the home folder. The first bad entry
 * ends the load, so the caller receives either the whole list or one failure that names the entry.
 */
#include "Platform/Sim/SimSceneBrowsers.h"

#include "Platform/Sim/SimArc.h"
#include "Platform/Sim/SimChromium.h"
#include "Platform/Sim/SimFirefox.h"
#include "Platform/Sim/SimWebKit.h"
#include "Platform/Sim/SimWindowOnly.h"

#include <fmt/format.h>

namespace norvale::sim {

std::expected<SimSceneBrowsers::Browsers, SceneFailure> SimSceneBrowsers::load(SimDesktop& desktop,
                                                                              SimScripting& scripting,
                                                                              const std::filesystem::path& home,
                                                                              const nlohmann::json& scene) {
    Browsers browsers;
    // A scene without the key gives an empty list and no failure; a key that holds null or an
    // object is refused below.
    if (!scene.is_object() || !scene.contains("browsers")) return browsers;
    const auto& list = scene["browsers"];
    if (!list.is_array()) return std::unexpected(SceneFailure{"browsers: expected a list"});
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& object = list[i];
        // The index counts from 0, so a fault in the third entry is reported under "browsers[2]".
        auto where = [i](std::string_view what) { return SceneFailure{fmt::format("browsers[{}]: {}", i, what)}; };
        if (!object.is_object() || !object.contains("family") || !object["family"].is_string()) {
            return std::unexpected(where("expected an object with a \"family\""));
        }
        auto family = object["family"].get<std::string>();
        if (family == "chromium") {
            // This factory can report a failure, so its result is checked before the browser is
            // moved out. Returning early destroys the browsers built so far along with the local
            // list.
            auto browser = SimChromium::fromScene(desktop, scripting, object, home);
            if (!browser) return std::unexpected(where(browser.error()));
            browsers.push_back(std::move(*browser));
        } else if (family == "arc") {
            browsers.push_back(SimArc::fromScene(desktop, scripting, object));
        } else if (family == "webkit") {
            browsers.push_back(SimWebKit::fromScene(desktop, scripting, object));
        } else if (family == "firefox") {
            browsers.push_back(SimFirefox::fromScene(desktop, scripting, home, object));
        } else if (family == "windows") {
            browsers.push_back(SimWindowOnly::fromScene(desktop, scripting, object));
        } else {
            return std::unexpected(where(fmt::format("unknown family \"{}\"", family)));
        }
    }
    return browsers;
}

}  // namespace norvale::sim
