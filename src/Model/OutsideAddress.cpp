/*
 * Judges an address by its scheme alone and words the refusal separately; neither function calls
 * the other, so a caller has to ask the first before it opens anything.
 */
#include "Model/OutsideAddress.h"

#include "Foundation/Text.h"
#include "Foundation/Url.h"

#include <fmt/format.h>

namespace norvale {

bool isOpenableOutsideAddress(std::string_view address) {
    auto url = Url::parse(address);
    // Text that doesn't parse or carries no scheme counts as not openable.
    if (!url || !url->scheme()) return false;
    const std::string scheme = text::lowercased(*url->scheme());
    return scheme == "http" || scheme == "https" || scheme == "file";
}

ScriptRunner::Failure refusedOutsideAddress(std::string_view address) {
    return ScriptRunner::Failure{
        -1, fmt::format("\u201c{}\u201d isn't opened: only http, https and file addresses open from a saved record or "
                        "another browser's tab",
                        address)};
}

}  // namespace norvale
