/*
 * Supplies a complete scene as JSON text built into the program, in the form that
 * `SimScene::parse` and then `SimScene::load` take. It describes one screen, seven apps of which
 * five run, a default mail handler, a file for the home folder and four browsers. `load` reads all
 * of it except the "browsers" list, which it passes over without checking, so a mistake there does
 * not show up as a failure of `load`. The returned view points at a string literal and therefore
 * stays valid for the whole run.
 */
#include "Platform/Sim/SimScene.h"

namespace norvale::sim {

// Kept equal to scenes/default.json, so that a staged run on a fresh machine needs no scene file.
std::string_view SimScene::defaultSceneText() {
    // The raw literal ends at the first `)scene"`, so that sequence must not occur in the JSON,
    // and comments cannot go inside because the parser refuses them. Several entries depend on
    // each other. The pointer is the middle of the screen: 1512 / 2 = 756 and 982 / 2 = 491.
    // "frontmost" must name an app that runs, and Preview and Notes, which do not, may list no
    // windows. The Brave profile names in the "Local State" text, Personal and Work, are the ones
    // its windows use, so rename them in both places.
    return R"scene({
  "screens": [
    {
      "frame": [
        0,
        0,
        1512,
        982
      ],
      "visibleFrame": [
        0,
        0,
        1512,
        949
      ],
      "scale": 2
    }
  ],
  "pointer": [
    756,
    491
  ],
  "appearance": "light",
  "reduceMotion": false,
  "permissions": {
    "accessibility": true
  },
  "keyboardLayout": "com.apple.keylayout.US",
  "apps": [
    {
      "name": "TextEdit",
      "bundleIdentifier": "com.apple.TextEdit",
      "path": "/System/Applications/TextEdit.app",
      "windows": [
        {
          "title": "Notes.txt",
          "frame": [
            120,
            90,
            760,
            560
          ]
        },
        {
          "title": "Shopping list.rtf",
          "frame": [
            180,
            140,
            640,
            480
          ]
        }
      ]
    },
    {
      "name": "Finder",
      "bundleIdentifier": "com.apple.finder",
      "path": "/System/Library/CoreServices/Finder.app",
      "windows": [
        {
          "title": "Downloads",
          "frame": [
            300,
            200,
            920,
            540
          ]
        }
      ]
    },
    {
      "name": "Mail",
      "bundleIdentifier": "com.apple.mail",
      "path": "/System/Applications/Mail.app",
      "urlSchemes": [
        "mailto"
      ],
      "windows": [
        {
          "title": "Inbox",
          "frame": [
            60,
            40,
            1280,
            820
          ]
        }
      ]
    },
    {
      "name": "Terminal",
      "bundleIdentifier": "com.apple.Terminal",
      "path": "/System/Applications/Utilities/Terminal.app",
      "windows": [
        {
          "title": "~ — zsh — 80×24",
          "frame": [
            700,
            300,
            570,
            380
          ]
        }
      ]
    },
    {
      "name": "Calendar",
      "bundleIdentifier": "com.apple.iCal",
      "path": "/System/Applications/Calendar.app",
      "windows": [
        {
          "title": "Calendar",
          "frame": [
            200,
            80,
            1100,
            760
          ],
          "minimized": true
        }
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
  "defaultHandlers": {
    "mailto": "com.apple.mail"
  },
  "files": [
    {
      "path": "Library/Application Support/BraveSoftware/Brave-Browser/Local State",
      "text": "{\"profile\": {\"info_cache\": {\"Default\": {\"name\": \"Personal\"}, \"Profile 1\": {\"name\": \"Work\"}}, \"last_active_profiles\": [\"Default\", \"Profile 1\"]}}"
    }
  ],
  "browsers": [
    {
      "family": "chromium",
      "bundleIdentifier": "com.brave.Browser",
      "name": "Brave Browser",
      "titleName": "Brave",
      "profileInTitle": "before",
      "windows": [
        {
          "frame": [
            40,
            60,
            1200,
            800
          ],
          "profile": "Personal",
          "tabs": [
            {
              "title": "Norvale — find any tab",
              "url": "https://norvale.app/"
            },
            {
              "title": "Weather in Lisbon",
              "url": "https://weather.example.com/lisbon"
            },
            {
              "title": "Inbox (3)",
              "url": "https://mail.example.com/mail/u/0/#inbox"
            }
          ],
          "active": 2
        },
        {
          "frame": [
            120,
            100,
            1100,
            760
          ],
          "profile": "Work",
          "tabs": [
            {
              "title": "Quarterly plan",
              "url": "https://docs.example.com/d/quarterly"
            },
            {
              "title": "Build #4412 passed",
              "url": "https://ci.example.com/builds/4412"
            }
          ],
          "active": 1
        }
      ]
    },
    {
      "family": "webkit",
      "bundleIdentifier": "com.apple.Safari",
      "name": "Safari",
      "windows": [
        {
          "frame": [
            200,
            140,
            1000,
            700
          ],
          "tabs": [
            {
              "title": "Recipes: lemon tart",
              "url": "https://cooking.example.org/lemon-tart",
              "active": true
            },
            {
              "title": "Train times",
              "url": "https://rail.example.net/times"
            }
          ]
        }
      ]
    },
    {
      "family": "firefox",
      "bundleIdentifier": "org.mozilla.firefox",
      "name": "Firefox",
      "dataFolder": "Firefox",
      "profiles": [
        "default-release"
      ],
      "windows": [
        {
          "profile": "default-release",
          "frame": [
            260,
            180,
            980,
            680
          ],
          "tabs": [
            {
              "title": "Release notes",
              "url": "https://example.org/notes",
              "active": true
            },
            {
              "title": "Map of the old town",
              "url": "https://maps.example.org/old-town"
            }
          ]
        }
      ]
    },
    {
      "family": "arc",
      "bundleIdentifier": "company.thebrowser.Browser",
      "name": "Arc",
      "windows": [
        {
          "space": "Home",
          "frame": [
            320,
            220,
            960,
            660
          ],
          "tabs": [
            {
              "title": "Reading list",
              "url": "https://read.example.com/list",
              "active": true
            }
          ]
        }
      ]
    }
  ]
})scene";
}

}  // namespace norvale::sim
