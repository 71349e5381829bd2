#pragma once

// The program's named colours, and the system's label colours that the views draw text in.

#include "ViewKit/Color.h"

namespace norvale::Theme {

// The app's accent colour. White text reads on it in the light appearance, near-black in the dark.
const Color& brand();
const Color& good();
const Color& warning();
// The system's window background, which follows the appearance.
const Color& windowGround();

// The system's label colours: the primary, secondary and tertiary styles of text and symbols.
const Color& primary();
const Color& secondary();
const Color& tertiary();

// What the panel hands its search field and row icons: they pick white tints on dark, black on light.
struct Palette {
    bool dark = false;
    bool operator==(const Palette&) const = default;
};

}  // namespace norvale::Theme
