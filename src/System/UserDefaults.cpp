/*
 * Forwards the program's settings access to the platform's standard defaults domain.
 */
#include "System/UserDefaults.h"

#include "Platform/Platform.h"

namespace norvale::UserDefaults {

DefaultsDomain& app() { return platform::defaults().standard(); }

}  // namespace norvale::UserDefaults
