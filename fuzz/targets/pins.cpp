// The stored pins ("pins" in the program's defaults). What is read must read back equal once written.

#include "FuzzSupport.h"
#include "Model/PinStore.h"

using namespace norvale;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto pins = PinStore::decoded(fuzz::text(data, size));
    if (!pins) return 0;
    auto written = PinStore::encoded(*pins);
    fuzz::require(written.has_value(), "read pins can be written");
    fuzz::require(PinStore::decoded(*written) == pins, "written pins read back equal");
    return 0;
}
