#pragma once

// What every simulated browser reads from its object in a scene's "browsers" list, besides its own
// windows and tabs:
//
//   {"family": "arc", "bundleIdentifier": "...", "name": "...", "titleName": "...", "bundlePath": "...",
//    "delay": 2.5, "hangs": false, "quitsMidCall": false, "automation": "allowed" | "denied" | "notAsked",
//    "windows": [{"frame": [x, y, width, height], ...}]}
//
// Frames are top-left screen coordinates, as the desktop keeps them.

#include "Platform/Geometry.h"
#include "Platform/Sim/SimBrowser.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace norvale::sim {

class BrowserScene {
public:
    // The identity the object names. A bundle identifier the simulation knows (`KnownBrowser`) brings its
    // name and title name; a name given alone also becomes the title name of a browser whose titles carry one.
    // Missing fields come from `defaults`.
    static SimBrowser::Identity identity(const nlohmann::json& object, SimBrowser::Identity defaults);
    // The behaviours the object names, set on the running browser.
    static void applyBehaviour(SimBrowser& browser, const nlohmann::json& object);
    // A window's "frame", else the `index`-th cascaded frame.
    static Rect frame(const nlohmann::json& window, std::size_t index);
    // A text member, else `fallback`.
    static std::string text(const nlohmann::json& object, const char* key, std::string fallback = {});
    // A true-or-false member, else false.
    static bool flag(const nlohmann::json& object, const char* key);
    // A list member, else an empty list.
    static nlohmann::json list(const nlohmann::json& object, const char* key);

    // The title a page shows once loaded when nothing else is known of it: its host without "www.", or
    // the address itself when it has no host.
    static std::string pageTitle(std::string_view url);
};

}  // namespace norvale::sim
