#pragma once

// Addresses the program opens for something other than the user's typing: the pages of saved windows,
// pins and closed tabs (records other programs can write) and the pages of other browsers' tabs, opened
// in another browser, profile or account. Those open only as web pages and files: a "javascript:"
// address runs its script in whatever page the browser shows, and other schemes reach other apps or the
// browser's own pages, which neither a record nor another browser's tab should choose. What the user
// types is theirs, and opens as typed.

#include "Browsers/ScriptRunner.h"

#include <string_view>

namespace norvale {

// Whether the address parses with the scheme http, https or file (in any case): the pages a closed tab is
// kept for, and the only ones opened from a record or from another browser's tab.
bool isOpenableOutsideAddress(std::string_view address);

// The refusal of an address that isn't, naming it.
ScriptRunner::Failure refusedOutsideAddress(std::string_view address);

}  // namespace norvale
