#pragma once

// What the switcher's views ask of the system while they draw: the icon that stands for a card's window
// and whether the user asked for reduced motion (read each time an animation would start). The running
// program asks the workspace and the screens; a snapshot, with no Mac behind it, brings its own.

#include "Panel/PanelModel.h"
#include "Platform/Image.h"
#include "ViewKit/Color.h"

#include <functional>
#include <optional>

namespace norvale {

struct SwitcherLook {
    // An app window's app icon (by process, else by bundle identifier); a browser window's browser icon;
    // none for any other row, or when no icon is found.
    std::function<std::optional<Image>(const PanelModel::Item&)> icon;
    std::function<bool()> reduceMotion;

    static SwitcherLook system();

    // Black on light, white on dark, at the opacity; and the faint colour of hints and prompts.
    static Color primary(double opacity = 1);
    static Color faint();
};

}  // namespace norvale
