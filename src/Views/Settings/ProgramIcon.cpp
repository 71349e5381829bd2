/*
 * Builds a brand-coloured window badge with an empty accessible name and a fixed square size, 20.5
 * becoming 20.
 */
#include "Views/Settings/ProgramIcon.h"

#include "Views/IconBadge.h"
#include "Views/Theme.h"

namespace norvale::ProgramIcon {

QWidget* make(double size, QWidget* parent) {
    auto* icon = new IconBadge("macwindow.on.rectangle", Theme::brand(), size, parent);
    icon->setAccessibleName(QString());
    icon->setFixedSize(int(size), int(size));
    return icon;
}

}  // namespace norvale::ProgramIcon
