#include "Browsers/ScriptValue.h"

#include "Browsers/DecimalInteger.h"

#include <fmt/format.h>

#include <cmath>
#include <cstring>

namespace norvale {

namespace {

namespace dt = descriptor_type;

// 2^63: the first double past the signed 64-bit range (its maximum itself rounds up to this).
const double int64End = std::ldexp(1.0, 63);

bool inInt64Range(double value) { return value >= -int64End && value < int64End; }

// A rectangle's data is four signed 16-bit edges in the machine's byte order, top, left, bottom,
// right; edges the data lacks read as 0.
ScriptValue rectangle(const std::vector<std::uint8_t>& data) {
    double edges[4] = {0, 0, 0, 0};
    for (std::size_t i = 0; i < 4 && (i + 1) * 2 <= data.size(); ++i) {
        std::int16_t edge;
        std::memcpy(&edge, data.data() + i * 2, 2);
        edges[i] = edge;
    }
    const double top = edges[0], left = edges[1], bottom = edges[2], right = edges[3];
    return ScriptValue::list({ScriptValue::number(left), ScriptValue::number(top), ScriptValue::number(right),
                              ScriptValue::number(bottom)});
}

}  // namespace

ScriptValue::ScriptValue(const AEDesc& descriptor, std::size_t depth) {
    switch (descriptor.descriptorType()) {
    case dt::boolean:
    case dt::trueValue:
    case dt::falseValue:
        // A Boolean whose data is unreadable says nothing: it is missing rather than false.
        if (auto flag = descriptor.booleanValue()) value = *flag;
        return;
    case dt::int16:
    case dt::int32:
    case dt::float32:
    case dt::float64:
    case dt::int64:
    case dt::uint32:
        if (auto number = descriptor.doubleValue()) value = *number;
        return;
    case dt::list: {
        if (depth == kMaxDepth) return;
        List converted;
        converted.reserve(descriptor.count());
        for (std::size_t index = 1; index <= descriptor.count(); ++index) {
            converted.push_back(
                ScriptValue(descriptor.item(static_cast<std::int64_t>(index)).value_or(AEDesc::null()), depth + 1));
        }
        value = std::move(converted);
        return;
    }
    case dt::rectangle:
        *this = rectangle(descriptor.data());
        return;
    case dt::null:
        return;
    case dt::type:
        if (descriptor.typeCodeValue() == fourCharCode("msng")) return;
        break;
    default:
        break;
    }
    if (auto text = descriptor.stringValue()) value = std::move(*text);
}

std::optional<bool> ScriptValue::boolValue() const {
    if (auto flag = std::get_if<bool>(&value)) return *flag;
    return std::nullopt;
}

ScriptValue ScriptValue::operator[](std::size_t position) const {
    auto list = std::get_if<List>(&value);
    if (!list || position >= list->size()) return ScriptValue();
    return (*list)[position];
}

std::optional<std::string> ScriptValue::string() const {
    if (auto text = std::get_if<std::string>(&value)) return *text;
    if (auto number = std::get_if<double>(&value)) {
        if (std::round(*number) == *number && inInt64Range(*number)) {
            return fmt::format("{}", static_cast<std::int64_t>(*number));
        }
        // fmt writes the shortest text that reads back as the same double.
        return fmt::format("{}", *number);
    }
    return std::nullopt;
}

std::optional<std::int64_t> ScriptValue::integer() const {
    if (auto number = std::get_if<double>(&value)) {
        if (!std::isfinite(*number)) return std::nullopt;
        double truncated = std::trunc(*number);
        if (!inInt64Range(truncated)) return std::nullopt;
        return static_cast<std::int64_t>(truncated);
    }
    if (auto text = std::get_if<std::string>(&value)) return decimalInteger(*text);
    return std::nullopt;
}

}  // namespace norvale
