#pragma once

// JSON values keep Booleans, integers, floating-point numbers and strings apart: a Boolean is never a
// number and "1.0" is never an integer. Readers of outside files take members through the checked reads
// below, which answer "absent" for a missing member, a null, or a value of another type or range.
//
// Two writers: `pretty` writes as the platform's encoder does with pretty printing and sorted keys
// (two-space indent, `"key" : value`, "/" escaped as "\/"), for files people may open; `compact` writes
// the same escapes with no white space, for values kept in user defaults.

#include "Foundation/PlistValue.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace norvale {

using Json = nlohmann::json;

struct JsonFailure {
    std::string description;
};

namespace json {

std::expected<Json, JsonFailure> parse(std::string_view text);

// The member of an object; nullptr when `value` is no object, the member is missing or it is null.
const Json* member(const Json& value, std::string_view key);

std::optional<bool> boolean(const Json& value);
std::optional<std::string> string(const Json& value);
// Integers within the type's range, from an integer number only.
std::optional<std::int32_t> int32(const Json& value);
std::optional<std::uint32_t> uint32(const Json& value);
std::optional<std::int64_t> int64(const Json& value);
std::optional<std::uint64_t> uint64(const Json& value);
// Any number, integer or not; never a Boolean.
std::optional<double> number(const Json& value);
// A Boolean, a number (an integer within 64 bits stays one) or a string as a property-list value; none for
// any other value.
std::optional<PlistValue> plistValue(const Json& value);

// Fails on a number that is not finite and on a string that is not UTF-8.
std::expected<std::string, JsonFailure> pretty(const Json& value);
std::expected<std::string, JsonFailure> compact(const Json& value);

}  // namespace json

}  // namespace norvale
