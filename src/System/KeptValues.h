#pragma once

// Stored values the program could not use, kept in its defaults beside their key before a write replaces
// them: a pin list another version wrote, a shortcut that isn't text. Each copy has a key of its own,
// stamped with the moment it was kept ("pins.unreadable-20260102T030405Z"), and at most a few copies of
// one key are kept, the oldest dropped first (`KeptCopies`).

#include "Foundation/PlistValue.h"
#include "Platform/Defaults.h"

#include <string>
#include <string_view>

namespace norvale::KeptValues {

// Keeps `value` as a copy of what `key` held, removes the copies beyond the bound and logs both; the
// key the copy is kept under. Main loop only: the stamp is the main loop's time.
std::string keep(DefaultsDomain& defaults, std::string_view key, PlistValue value);

}  // namespace norvale::KeptValues
