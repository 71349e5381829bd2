/*
 * Fetches the installed services for the welcome from the runtime's holder.
 */
#include "Welcome/WelcomeServices.h"

#include "Runtime/Installed.h"

namespace norvale {

WelcomeServices WelcomeServices::shared() { return Installed<WelcomeServices>::get(); }

}  // namespace norvale
