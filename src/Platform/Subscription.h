#pragma once

// Platform observers (workspace notifications, event monitors, appearance changes) hand back the same
// handle as the in-process notification centre: the observation ends when the last copy goes away.

#include "Runtime/NotificationCenter.h"

namespace norvale {

using Subscription = NotificationCenter::Subscription;

}  // namespace norvale
