#pragma once

// The program's settings: the standard user defaults of its bundle. Every part reads and writes its
// keys here, with the key and the default for a missing key from the table in Foundation/Settings.h;
// there is no other configuration file.

#include "Platform/Defaults.h"

namespace norvale::UserDefaults {

DefaultsDomain& app();

}  // namespace norvale::UserDefaults
