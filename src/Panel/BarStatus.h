#pragma once

// The bottom bar's one line of status, the one place the panel shows a reading failure: the problem of
// the browser whose name sorts first by code point (no locale, so "Zen" sorts before "arc"), else the
// panel's count. Both are shown as they stand.

#include <map>
#include <string>

namespace norvale {

std::string barStatus(const std::map<std::string, std::string, std::less<>>& problems, const std::string& countLabel);

}  // namespace norvale
