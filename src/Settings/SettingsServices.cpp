/*
 * Fetches the program-wide bundle of services from Installed and returns it by value.
 */
#include "Settings/SettingsServices.h"

#include "Runtime/Installed.h"

namespace norvale {

SettingsServices SettingsServices::shared() { return Installed<SettingsServices>::get(); }

}  // namespace norvale
