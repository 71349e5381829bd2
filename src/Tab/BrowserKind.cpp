/*
 * Answers questions about a browser's family, namely whether Apple events drive it and which text
 * stands for it, and hashes a whole kind for use as a key in unordered containers.
 */
#include "Tab/BrowserKind.h"

#include "Tab/Hashing.h"

namespace norvale {

bool BrowserKind::usesAppleScript() const {
    return family == Family::chromium || family == Family::arc || family == Family::webkit;
}

std::string_view rawValue(BrowserKind::Family family) {
    switch (family) {
        case BrowserKind::Family::chromium: return "chromium";
        case BrowserKind::Family::arc: return "arc";
        case BrowserKind::Family::webkit: return "webkit";
        case BrowserKind::Family::firefox: return "firefox";
        case BrowserKind::Family::windows: return "windows";
    }
    // Reached only by a value outside the enumerators, which then reads as "windows".
    return "windows";
}

}  // namespace norvale

// Mixes in the same five fields that the defaulted equality compares, so equal kinds always hash
// alike.
std::size_t std::hash<norvale::BrowserKind>::operator()(const norvale::BrowserKind& kind) const noexcept {
    std::size_t seed = 0;
    norvale::detail::hashInto(seed, kind.bundleID);
    norvale::detail::hashInto(seed, kind.name);
    norvale::detail::hashInto(seed, kind.dataFolder);
    norvale::detail::hashInto(seed, kind.family);
    norvale::detail::hashInto(seed, kind.titleName);
    return seed;
}
