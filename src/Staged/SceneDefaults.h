#pragma once

// The program's own settings a scene starts with, under its "norvale" key, so that a staged run can
// begin with pins, recently closed tabs and a finished welcome:
//
//   "norvale": {
//     "defaults": {"welcomed": true},            // Booleans, numbers and texts, stored as they are
//     "data": {"pins": [ ... ], "closedTabs": [ ... ]}   // stored as the JSON text's bytes
//   }
//
// A key the settings already hold is left alone, so what a person changed in an earlier run stays.

#include "Foundation/Json.h"

namespace norvale {

class DefaultsDomain;

class SceneDefaults {
public:
    static void apply(const Json& scene, DefaultsDomain& defaults);
};

}  // namespace norvale
