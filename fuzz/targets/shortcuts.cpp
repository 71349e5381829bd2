// The stored shortcuts: the "hotkeys" value of the program's defaults, read from a property list the way
// the registry reads it at launch (`loadStored`), and written back the way a change of one shortcut
// writes it (`rewritten`). What the bindings read from it must read back the same once stored, and no
// entry may be lost on the way: each stays as it was, is replaced by its action's new text, or is handed
// back to be kept aside.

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
    if (!list) return 0;
    const std::optional<PlistValue> stored = std::move(*list);

    auto bindings = HotkeyCenter::bindings(HotkeyCenter::loadStored(stored));
    auto settings = HotkeyCenter::stored(bindings);
    auto written = HotkeyCenter::rewritten(stored, settings);
    fuzz::require(HotkeyCenter::bindings(HotkeyCenter::loadStored(PlistValue(written.value))) == bindings,
                  "stored bindings read back as themselves");

    if (const auto* entries = stored->dictionary()) {
        const PlistValue::Dictionary* discarded = written.discarded ? written.discarded->dictionary() : nullptr;
        for (const auto& [name, value] : *entries) {
            auto now = written.value.find(name);
            fuzz::require(now != written.value.end(), "every stored name is written again");
            if (now->second == value) continue;
            fuzz::require(settings.contains(name), "only the shortcuts' own names change");
            // The user's own texts give way to the new ones; anything else is kept aside.
            const std::string* text = value.string();
            const bool readable = text && (text->empty() || HotkeyCenter::parseStored(*text));
            fuzz::require(readable || (discarded && discarded->find(name) != discarded->end() &&
                                       discarded->at(name) == value),
                          "a value that could not be read is kept aside");
        }
    } else {
        fuzz::require(written.discarded == stored, "a stored value that is no dictionary is kept aside whole");
    }
    (void)HotkeyCenter::registrations(bindings, true);
    return 0;
}
