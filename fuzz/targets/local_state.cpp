// A Chromium browser's "Local State", and a window title (after a NUL) read against its profiles.

#include "Browsers/ChromiumSource.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto parts = norvale::fuzz::fields(norvale::fuzz::text(data, size), 2);
    auto state = norvale::ChromiumSource::parseLocalState(parts[0], "com.google.Chrome");
    if (state) (void)norvale::ChromiumSource::profileDirectory(parts[1], *state);
    return 0;
}
