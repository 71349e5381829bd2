// The stored closed tabs ("closedTabs" in the program's defaults). What is read must read back equal
// once written.

#include "Model/ClosedTabStore.h"
#include "FuzzSupport.h"

using namespace norvale;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto entries = ClosedTabStore::decoded(PlistValue::Data(data, data + size));
    if (!entries) return 0;
    auto written = ClosedTabStore::encoded(*entries);
    fuzz::require(written.has_value(), "read closed tabs can be written");
    fuzz::require(ClosedTabStore::decoded(*written) == entries, "written closed tabs read back equal");
    return 0;
}
