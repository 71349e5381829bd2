#pragma once

// One sample row of the welcome's drawn panel, or one sample window of its drawn switcher.

#include "ViewKit/Color.h"

#include <string>

namespace norvale {

struct MiniRow {
    std::string symbol;
    Color tint;
    std::string title;
    // A web address in the panel, an app's name in the switcher.
    std::string detail;
};

}  // namespace norvale
