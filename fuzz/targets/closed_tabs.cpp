// The stored closed tabs ("closedTabs" in the program's defaults), read as the store reads them when it is
// made. What is read must read back equal once written; a list that can't be read leaves the store empty
// and the stored value alone until the first change, which keeps a copy of it aside before writing over it.

#include "FuzzSupport.h"
#include "Model/ClosedTabStore.h"
#include "Runtime/TestLoop.h"

using namespace norvale;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static TestLoop loop;  // the stamp of a kept copy is the main loop's time
    const PlistValue::Data bytes(data, data + size);
    const PlistValue stored(bytes);

    auto entries = ClosedTabStore::decoded(bytes);
    if (entries) {
        auto written = ClosedTabStore::encoded(*entries);
        fuzz::require(written.has_value(), "read closed tabs can be written");
        fuzz::require(ClosedTabStore::decoded(*written) == entries, "written closed tabs read back equal");
    }

    fuzz::MemoryDefaults defaults;
    defaults.set(ClosedTabStore::kDefaultsKey, stored);
    ClosedTabStore store(defaults);
    fuzz::require(store.entries() == entries.value_or(std::vector<ClosedTab>{}), "the store holds the list it read, or none");
    fuzz::require(defaults.value(ClosedTabStore::kDefaultsKey) == stored, "nothing is written before a change");

    // Removing an entry no list holds still writes the list: the first change.
    ClosedTab absent;
    absent.id = *Uuid::parse("00000000-0000-4000-8000-000000000000");
    store.remove(absent);
    const auto kept = fuzz::keptCopies(defaults, ClosedTabStore::kDefaultsKey);
    if (entries) {
        fuzz::require(kept.empty(), "a list that was read is not kept aside");
    } else {
        fuzz::require(kept == std::vector<PlistValue>{stored}, "a list that could not be read is kept aside whole");
    }
    fuzz::require(ClosedTabStore(defaults).entries() == store.entries(), "the written list reads back at the next start");
    return 0;
}
