#pragma once

#include "Browsers/ScriptRunner.h"

#include <string>
#include <string_view>

namespace norvale {

// Whether an address may be handed to a browser's command line: a complete URL with a scheme, never a
// text beginning with "-". A browser reads such a text as one of its own switches (some run a command,
// and some take the next argument as their value), so it must never get there.
bool isCommandLineAddress(const std::string& address);

// The failure a source gives for an address it would not put on `browserName`'s command line.
ScriptRunner::Failure refusedAddress(const std::string& address, std::string_view browserName);

}  // namespace norvale
