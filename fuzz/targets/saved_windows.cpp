// The saved-windows file. What is read must read back equal once written.

#include "FuzzSupport.h"
#include "Model/SavedWindowStore.h"

using namespace norvale;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto windows = SavedWindowStore::decode(fuzz::text(data, size));
    if (!windows) return 0;
    auto written = SavedWindowStore::encode(*windows);
    fuzz::require(written.has_value(), "read saved windows can be written");
    fuzz::require(SavedWindowStore::decode(*written) == windows, "written saved windows read back equal");
    return 0;
}
