#pragma once

// The tints the panel's views share: text and symbols in white on the dark panel and black on the
// light one, at full strength, at 60 % for captions and icons, at 40 % (dark) or 42 % (light) for
// secondary lines and placeholders; and the fills of the selected (10 % / 9 %) and the hovered (5 % /
// 4.5 %) line, chip or hint.

#include "ViewKit/Color.h"

namespace norvale::PanelColours {

inline Color full() { return Color({0, 0, 0, 1}, {1, 1, 1, 1}); }
inline Color caption() { return Color({0, 0, 0, 0.6}, {1, 1, 1, 0.6}); }
inline Color secondary() { return Color({0, 0, 0, 0.42}, {1, 1, 1, 0.40}); }
inline Color selectedFill() { return Color({0, 0, 0, 0.09}, {1, 1, 1, 0.10}); }
inline Color hoverFill() { return Color({0, 0, 0, 0.045}, {1, 1, 1, 0.05}); }

}  // namespace norvale::PanelColours
