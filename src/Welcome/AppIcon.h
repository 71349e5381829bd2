#pragma once

// The program's own icon as the welcome shows it: the meet step's large icon and the program's row in
// the drawn Accessibility list. The program ships no icon image on this system, so the icon is drawn:
// the panel's magnifier on a tile of the accent colour.

#include "ViewKit/IconBadge.h"

namespace norvale::AppIcon {

inline constexpr const char* symbol = "magnifyingglass";

IconBadge* make(double size, QWidget* parent = nullptr);

}  // namespace norvale::AppIcon
