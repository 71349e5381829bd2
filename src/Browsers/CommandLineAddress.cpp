/*
 * Parses an address to decide whether it may go on a browser's command line, and words the failure
 * for a refusal.
 */
#include "Browsers/CommandLineAddress.h"

#include "Foundation/Url.h"

#include <fmt/format.h>

namespace norvale {

bool isCommandLineAddress(const std::string& address) {
    // The empty test comes first because `front()` on an empty string is undefined.
    if (address.empty() || address.front() == '-') return false;
    auto url = Url::parse(address);
    return url && url->isAbsolute() && !url->scheme()->empty();
}

ScriptRunner::Failure refusedAddress(const std::string& address, std::string_view browserName) {
    return ScriptRunner::Failure{-1, fmt::format("{} can't be asked to open \u201c{}\u201d: it isn't a complete web address",
                                                 browserName, address)};
}

}  // namespace norvale
