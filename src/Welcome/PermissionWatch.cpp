/*
 * Turns the show and hide events of one step into paired on and off calls to the permission
 * tracker.
 */
#include "Welcome/PermissionWatch.h"

#include "System/Permissions.h"

#include <QEvent>
#include <QWidget>

namespace norvale {

PermissionWatch::PermissionWatch(Permissions& permissions, QWidget* step) : permissions(permissions) {
    step->installEventFilter(this);
}

bool PermissionWatch::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show) set(true);
    else if (event->type() == QEvent::Hide) set(false);
    return QObject::eventFilter(watched, event);
}

void PermissionWatch::set(bool newValue) {
    // Repeated events stop here, as does the destructor's off after a hide.
    if (on == newValue) return;
    on = newValue;
    permissions.watch(on);
}

}  // namespace norvale
