// The stored pins ("pins" in the program's defaults), read as the pin store reads them when it is made.
// What is read must read back equal once written; a list that can't be read leaves the store empty and
// the stored value alone until the first change, which keeps a copy of it aside before writing over it.

#include "FuzzSupport.h"
#include "Model/PinStore.h"
#include "Runtime/TestLoop.h"

using namespace norvale;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static TestLoop loop;  // the stamp of a kept copy is the main loop's time
    const auto text = fuzz::text(data, size);
    const PlistValue stored(PlistValue::Data(data, data + size));

    auto pins = PinStore::decoded(text);
    if (pins) {
        auto written = PinStore::encoded(*pins);
        fuzz::require(written.has_value(), "read pins can be written");
        fuzz::require(PinStore::decoded(*written) == pins, "written pins read back equal");
    }

    fuzz::MemoryDefaults defaults;
    defaults.set(PinStore::kDefaultsKey, stored);
    PinStore store(defaults);
    fuzz::require(store.pins() == pins.value_or(std::vector<Pin>{}), "the store holds the list it read, or none");
    fuzz::require(defaults.value(PinStore::kDefaultsKey) == stored, "nothing is written before a change");

    // Removing a pin no list holds still writes the list: the first change.
    store.remove(Pin{.id = *Uuid::parse("00000000-0000-4000-8000-000000000000")});
    const auto kept = fuzz::keptCopies(defaults, PinStore::kDefaultsKey);
    if (pins) {
        fuzz::require(kept.empty(), "a list that was read is not kept aside");
    } else {
        fuzz::require(kept == std::vector<PlistValue>{stored}, "a list that could not be read is kept aside whole");
    }
    fuzz::require(PinStore(defaults).pins() == store.pins(), "the written list reads back at the next start");
    return 0;
}
