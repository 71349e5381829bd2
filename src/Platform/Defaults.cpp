/*
 * Each typed reader makes one virtual `value` lookup and then works on that local result alone, so
 * its kind check and its answer can't come from two different states of the domain.
 */
#include "Platform/Defaults.h"

namespace norvale {

std::optional<bool> DefaultsDomain::boolean(std::string_view key) const {
    auto stored = value(key);
    return stored ? stored->boolean() : std::nullopt;
}

// The accessor's own optional passes straight through, so a missing key and another kind both end
// as nullopt.
std::optional<std::int64_t> DefaultsDomain::integer(std::string_view key) const {
    auto stored = value(key);
    return stored ? stored->int64() : std::nullopt;
}

std::optional<std::string> DefaultsDomain::text(std::string_view key) const {
    auto stored = value(key);
    // The order matters: `stored` must hold a value before `->` may reach into it.
    if (!stored || !stored->string()) return std::nullopt;
    return *stored->string();
}

std::optional<PlistValue::Data> DefaultsDomain::data(std::string_view key) const {
    auto stored = value(key);
    if (!stored || !stored->data()) return std::nullopt;
    return *stored->data();
}

std::optional<PlistValue::Array> DefaultsDomain::array(std::string_view key) const {
    auto stored = value(key);
    if (!stored || !stored->array()) return std::nullopt;
    return *stored->array();
}

std::optional<PlistValue::Dictionary> DefaultsDomain::dictionary(std::string_view key) const {
    auto stored = value(key);
    if (!stored || !stored->dictionary()) return std::nullopt;
    // The caller needs a dictionary of its own, because `stored` dies on return.
    return *stored->dictionary();
}

}  // namespace norvale
