/*
 * Passes on only real changes, so repeated calls cannot unbalance the tracker.
 */
#include "Views/Welcome/PermissionWatch.h"

#include "System/Permissions.h"

namespace norvale {

void PermissionWatch::set(bool newValue) {
    if (on == newValue) return;
    on = newValue;
    permissions.watch(on);
}

}  // namespace norvale
