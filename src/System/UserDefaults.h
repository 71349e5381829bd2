#pragma once

// The program's settings: the standard user defaults of its bundle. Every part reads and writes its
// keys here and holds its own default for a missing key; there is no other configuration file.

#include "Platform/Defaults.h"

namespace norvale::UserDefaults {

DefaultsDomain& app();

}  // namespace norvale::UserDefaults
