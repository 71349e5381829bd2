/*
 * Puts the namespace's own symbol on a brand-coloured badge of the requested size.
 */
#include "Views/Welcome/AppIcon.h"

#include "Views/Theme.h"

namespace norvale::AppIcon {

IconBadge* make(double size, QWidget* parent) { return new IconBadge(symbol, Theme::brand(), size, parent); }

}  // namespace norvale::AppIcon
