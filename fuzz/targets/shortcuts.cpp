// The stored shortcuts: the "hotkeys" dictionary of the program's defaults, read from a property list.
// What the bindings read from it are must read back the same once stored.

#include "Foundation/PlistFile.h"
#include "FuzzSupport.h"
#include "System/HotkeyCenter.h"

using namespace norvale;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto input = fuzz::text(data, size);
    if (auto hotkey = HotkeyCenter::parseStored(input)) {
        fuzz::require(HotkeyCenter::parseStored(HotkeyCenter::storedText(*hotkey)) == hotkey,
                      "a stored shortcut reads back as itself");
    }
    auto list = plist::decode(input);
    if (!list || !list->dictionary()) return 0;
    HotkeyCenter::Stored stored;
    for (const auto& [name, value] : *list->dictionary()) {
        if (value.string()) stored.emplace(name, *value.string());
    }
    auto bindings = HotkeyCenter::bindings(stored);
    fuzz::require(HotkeyCenter::bindings(HotkeyCenter::stored(bindings)) == bindings,
                  "stored bindings read back as themselves");
    (void)HotkeyCenter::registrations(bindings, true);
    return 0;
}
