#pragma once

// The site icons the simulated browsers keep for the pages they have shown: drawn vector art, a tile with
// a figure that says what kind of site it is (mail, maps, video, a shop, code, ...) when its host tells,
// else a figure and colour taken from the host, so that the sites of a scene look apart.

#include "Platform/Image.h"

#include <string_view>

namespace norvale::sim {

class SiteIconArt {
public:
    // `host` as the address gives it ("www." included or not: both draw alike).
    static Image icon(std::string_view host, int side);
};

}  // namespace norvale::sim
