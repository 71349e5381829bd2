#include "System/SystemShortcuts.h"

#include "Platform/Defaults.h"
#include "Platform/Platform.h"

#include <string>

namespace norvale::SystemShortcuts {

namespace {

// A key code the system stores for a shortcut that has no key.
constexpr std::int64_t noKey = 65535;

// "enabled" is a Boolean in files the system writes, but older ones hold a number; only 1 counts then.
bool isEnabled(const PlistValue& entry) {
    const PlistValue* enabled = entry.find("enabled");
    if (!enabled) return false;
    if (auto flag = enabled->boolean()) return *flag;
    return enabled->int64() == 1;
}

std::optional<Hotkey> keystroke(const PlistValue& entry) {
    const PlistValue* value = entry.find("value");
    const PlistValue* parameters = value ? value->find("parameters") : nullptr;
    const PlistValue::Array* list = parameters ? parameters->array() : nullptr;
    if (!list || list->size() != 3) return std::nullopt;
    auto keyCode = (*list)[1].int64();
    auto modifiers = (*list)[2].int64();
    if (!keyCode || !modifiers || !(*list)[0].int64()) return std::nullopt;
    // Out of range can't name a key; a negative modifier number can't be a set of bits.
    if (*keyCode < 0 || *keyCode >= noKey || *modifiers < 0) return std::nullopt;
    // Only the four modifiers count, so a stored function-key or other flag doesn't hide a match.
    return Hotkey{static_cast<std::uint16_t>(*keyCode), static_cast<std::uint64_t>(*modifiers) & Hotkey::keystrokeMask};
}

}  // namespace

std::set<Hotkey> taken(const std::optional<PlistValue>& symbolicHotKeys) {
    // Any entry that isn't a dictionary makes the whole value unreadable, as the system's own reader has it.
    PlistValue::Dictionary entries;
    if (symbolicHotKeys && symbolicHotKeys->dictionary()) {
        entries = *symbolicHotKeys->dictionary();
        for (const auto& [id, entry] : entries) {
            if (!entry.dictionary()) {
                entries.clear();
                break;
            }
        }
    }

    std::set<Hotkey> result;
    for (const auto& [id, hotkey] : defaults)
        if (!entries.contains(std::to_string(id))) result.insert(hotkey);
    for (const auto& [id, entry] : entries) {
        if (!isEnabled(entry)) continue;
        if (auto hotkey = keystroke(entry)) result.insert(*hotkey);
    }
    return result;
}

std::set<Hotkey> taken() {
    auto domain = platform::defaults().domain(domainName);
    if (!domain) return taken(std::nullopt);
    // The user may have changed a shortcut in System Settings since the last look.
    (*domain)->synchronize();
    return taken((*domain)->value(symbolicHotKeysKey));
}

}  // namespace norvale::SystemShortcuts
