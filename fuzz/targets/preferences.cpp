// A Chromium profile's "Preferences": its default search template, and the search address built from it.

#include "Browsers/ChromiumSource.h"
#include "FuzzSupport.h"
#include "Model/TypedQuery.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto found = norvale::ChromiumSource::templateInPreferencesText(norvale::fuzz::text(data, size));
    if (found) (void)norvale::TypedQuery::searchURL("fuzzy query & more", found);
    return 0;
}
