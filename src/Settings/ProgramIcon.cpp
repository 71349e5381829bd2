/*
 * Makes an icon badge in a fixed square, its side cut to whole pixels: 32.5 gives 32.
 */
#include "Settings/ProgramIcon.h"

#include "ViewKit/IconBadge.h"
#include "ViewKit/Theme.h"

namespace norvale::ProgramIcon {

QWidget* make(double size, QWidget* parent) {
    auto* icon = new IconBadge("macwindow.on.rectangle", Theme::brand(), size, parent);
    icon->setAccessibleName(QString());
    icon->setFixedSize(int(size), int(size));
    return icon;
}

}  // namespace norvale::ProgramIcon
