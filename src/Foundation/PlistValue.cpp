/*
 * Reads a property-list value without converting between kinds: a reader asked for a kind the
 * variant does not hold answers with nothing. The 64-bit readers both go through the raw integer
 * and let its sign flag decide whether the bits fit. A found member is a pointer into the
 * dictionary itself, so it lasts no longer than that entry.
 */
#include "Foundation/PlistValue.h"

namespace norvale {

std::optional<bool> PlistValue::boolean() const {
    if (auto* value = std::get_if<bool>(&storage)) return *value;
    return std::nullopt;
}

std::optional<PlistValue::Integer> PlistValue::integer() const {
    if (auto* value = std::get_if<Integer>(&storage)) return *value;
    return std::nullopt;
}

std::optional<std::int64_t> PlistValue::int64() const {
    auto value = integer();
    if (!value || value->isUnsigned) return std::nullopt;
    return static_cast<std::int64_t>(value->bits);
}

std::optional<std::uint64_t> PlistValue::uint64() const {
    auto value = integer();
    if (!value) return std::nullopt;
    // A stored -1 has all 64 bits set and the flag off, so it is refused here; 2^63 has the flag
    // on and passes.
    if (!value->isUnsigned && static_cast<std::int64_t>(value->bits) < 0) return std::nullopt;
    return value->bits;
}

std::optional<double> PlistValue::real() const {
    if (auto* value = std::get_if<double>(&storage)) return *value;
    return std::nullopt;
}

std::optional<PlistValue::Date> PlistValue::date() const {
    if (auto* value = std::get_if<Date>(&storage)) return *value;
    return std::nullopt;
}

const PlistValue* PlistValue::find(std::string_view key) const {
    auto* members = dictionary();
    if (!members) return nullptr;
    auto found = members->find(key);
    return found == members->end() ? nullptr : &found->second;
}

}  // namespace norvale
