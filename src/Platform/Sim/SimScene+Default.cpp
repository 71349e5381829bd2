#include "Platform/Sim/SimScene.h"

namespace norvale::sim {

// Kept equal to scenes/default.json, so that a staged run on a fresh machine needs no scene file.
std::string_view SimScene::defaultSceneText() {
    return R"scene({
  "screens": [
    {"frame": [0, 0, 1512, 982], "visibleFrame": [0, 0, 1512, 949], "scale": 2}
  ],
  "pointer": [756, 491],
  "appearance": "light",
  "reduceMotion": false,
  "permissions": {"accessibility": true},
  "keyboardLayout": "com.apple.keylayout.US",
  "apps": [
    {
      "name": "TextEdit",
      "bundleIdentifier": "com.apple.TextEdit",
      "path": "/System/Applications/TextEdit.app",
      "windows": [
        {"title": "Notes.txt", "frame": [120, 90, 760, 560]},
        {"title": "Shopping list.rtf", "frame": [180, 140, 640, 480]}
      ]
    },
    {
      "name": "Finder",
      "bundleIdentifier": "com.apple.finder",
      "path": "/System/Library/CoreServices/Finder.app",
      "windows": [
        {"title": "Downloads", "frame": [300, 200, 920, 540]}
      ]
    },
    {
      "name": "Mail",
      "bundleIdentifier": "com.apple.mail",
      "path": "/System/Applications/Mail.app",
      "urlSchemes": ["mailto"],
      "windows": [
        {"title": "Inbox", "frame": [60, 40, 1280, 820]}
      ]
    },
    {
      "name": "Terminal",
      "bundleIdentifier": "com.apple.Terminal",
      "path": "/System/Applications/Utilities/Terminal.app",
      "windows": [
        {"title": "~ — zsh — 80×24", "frame": [700, 300, 570, 380]}
      ]
    },
    {
      "name": "Calendar",
      "bundleIdentifier": "com.apple.iCal",
      "path": "/System/Applications/Calendar.app",
      "windows": [
        {"title": "Calendar", "frame": [200, 80, 1100, 760], "minimized": true}
      ]
    },
    {
      "name": "Preview",
      "bundleIdentifier": "com.apple.Preview",
      "path": "/System/Applications/Preview.app",
      "running": false
    },
    {
      "name": "Notes",
      "bundleIdentifier": "com.apple.Notes",
      "path": "/System/Applications/Notes.app",
      "running": false
    }
  ],
  "frontmost": "com.apple.TextEdit",
  "defaultHandlers": {"mailto": "com.apple.mail"},
  "files": [],
  "browsers": []
}
)scene";
}

}  // namespace norvale::sim
