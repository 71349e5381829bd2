#pragma once

// A scene: a desktop described in JSON, for staged runs and integration tests.
//
//   {
//     "screens": [{"frame": [x, y, w, h], "visibleFrame": [x, y, w, h], "scale": 2}],   bottom-left
//     "pointer": [x, y], "reduceMotion": false, "appearance": "light" | "dark",
//     "permissions": {"accessibility": true, "screenRecording": true},
//     "preferences": {"com.apple.AppleMultitouchTrackpad": {...}}, "trackpads": 1,   see `SimSceneServices`
//     "keyboardLayout": "com.apple.keylayout.US",
//     "apps": [{"name": "TextEdit", "bundleIdentifier": "com.apple.TextEdit",
//               "path": "/System/Applications/TextEdit.app", "running": true, "hidden": false,
//               "pid": 501, "policy": "regular" | "accessory" | "prohibited", "displayName": "...",
//               "version": "1.0", "urlSchemes": ["http", "https"], "scriptingDictionary": "<dictionary/>",
//               "sdef": {"delay": 0, "hangs": false, "exitStatus": 0, "standardError": ""},
//               "windows": [{"title": "Notes", "frame": [x, y, w, h], "number": 12, "layer": 0,
//                            "minimized": false, "fullScreen": false, "onScreen": true,
//                            "closeButton": true, "tabs": {"titles": [...], "selected": 0},
//                            "pageRadioButtons": [...]}]}],
//     "frontmost": "com.apple.TextEdit",
//     "defaultHandlers": {"https": "com.apple.Safari"},
//     "hotKeysHeld": [{"keyCode": 49, "modifiers": 256, "holder": "Spotlight"}],
//     "files": [{"path": "Library/Application Support/x.json", "text": "..."} | {"path": ..., "base64": "..."}],
//     "browsers": [...]                                                   read by the browser simulations
//   }
//
// Window frames are top-left, as the window server gives them. Windows are stacked front to back in the
// order listed, and the frontmost app's windows come first. Every app is an installed bundle; it runs
// unless "running" is false. File paths are relative to the home folder and may not leave it; a file the
// home already holds is left as it is.

#include "Platform/Sim/SimDesktop.h"

#include <nlohmann/json.hpp>

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace norvale::sim {

struct SceneFailure {
    std::string message;
};

class SimScene {
public:
    // Puts the scene's screens, apps, windows, permissions and files on the desktop and in the home.
    static std::expected<void, SceneFailure> load(const nlohmann::json& scene, SimDesktop& desktop,
                                                  const std::filesystem::path& home);
    static std::expected<nlohmann::json, SceneFailure> parse(std::string_view text);
    static std::expected<nlohmann::json, SceneFailure> read(const std::filesystem::path& file);

    // A desktop with a few ordinary apps and windows: "scenes/default.json", built into the program.
    static std::string_view defaultSceneText();

    // The place in `home` a scene's relative path names, or nullopt when it would leave the home
    // (absolute, "..", empty).
    static std::optional<std::filesystem::path> placeInHome(const std::filesystem::path& home, std::string_view relative);
    static std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text);
};

}  // namespace norvale::sim
