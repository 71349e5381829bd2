#pragma once

// The image named "MenuBarIcon": the program's mark for the menu bar, a magnifying glass in black on
// clear, to be used as a template image that the desktop tints.

#include <QIcon>

#include <optional>

namespace norvale {

class MenuBarIcon {
public:
    // 18 by 18 points, drawn at one and two pixels per point; none when the symbol can't be drawn.
    static std::optional<QIcon> image();
};

}  // namespace norvale
