#pragma once

// The icons of the simulated Mac's apps, as their bundles carry them: drawn vector art, one design per
// app the simulation knows (the browsers, the system's own apps) and, for any other app, a tile whose
// colour and figure follow from its identifier, so that no two apps of a scene look alike by chance.
// Drawn once per identifier and size, then kept.

#include "Platform/Image.h"

#include <string_view>

namespace norvale::sim {

class AppIconArt {
public:
    // The side the workspace hands icons out at: the switcher shows them at 72 points on a 2× screen.
    static constexpr int kSide = 144;

    // The icon of the app with this bundle identifier (or, for an app without one, its name or path).
    // "folder" and "document" give the icons of plain files.
    static Image icon(std::string_view identifier, int side = kSide);
};

}  // namespace norvale::sim
