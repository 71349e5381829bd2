/*
 * Each call makes a new brand-coloured magnifier badge of the given size.
 */
#include "Welcome/AppIcon.h"

#include "ViewKit/Theme.h"

namespace norvale::AppIcon {

IconBadge* make(double size, QWidget* parent) { return new IconBadge(symbol, Theme::brand(), size, parent); }

}  // namespace norvale::AppIcon
