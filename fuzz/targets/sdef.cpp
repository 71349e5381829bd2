// An application's scripting dictionary, read to settle how a browser is driven.

#include "Browsers/BrowserDetection.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)norvale::BrowserDetection::parse(norvale::fuzz::text(data, size));
    return 0;
}
