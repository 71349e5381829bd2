/*
 * Builds the text that identifies a place and the title shown for it; equality compares the `key`
 * text alone.
 */
#include "Model/Place.h"

#include <fmt/format.h>

namespace norvale {

std::string Place::key() const {
    // Process 412 with window 7 and no tab gives "412|7|"; without a window number it gives
    // "412|-|".
    return fmt::format("{}|{}|{}", pid, windowID ? std::to_string(*windowID) : std::string("-"),
                       tab ? tab->recentKey() : std::string());
}

bool Place::isBrowser(const BrowserRegistry& registry) const {
    return bundleID && registry.kind(*bundleID).has_value();
}

std::string Place::title(const BrowserRegistry& registry) const {
    if (tab) return tab->title.empty() ? tab->url : tab->title;
    std::string shown = windowTitle;
    if (bundleID) {
        // Browsers end their window titles with " - " and their own name, which says nothing here.
        auto kind = registry.kind(*bundleID);
        if (kind && kind->titleName) {
            // The cut runs from the first match to the end, so text after the browser's name goes
            // too.
            auto ending = shown.find(" - " + *kind->titleName);
            if (ending != std::string::npos) shown.erase(ending);
        }
    }
    return shown.empty() ? appName : shown;
}

}  // namespace norvale
