// Firefox's "profiles.ini".

#include "Browsers/FirefoxSource.h"
#include "FuzzSupport.h"

// The result is dropped: an input passes when parsing returns, whatever profiles it finds or
// misses.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)norvale::FirefoxSource::parseProfiles(norvale::fuzz::text(data, size), "/Users/u/Library/Application Support/Firefox");
    return 0;
}
