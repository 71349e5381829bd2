/*
 * Builds descriptors, takes them apart and converts between their types. The factories pack a
 * value into raw bytes with bytesOf, and the readers unpack it with read, which refuses a wrong
 * size. Number conversions go through doubleValue and, for integer targets, the range check in
 * wholeIn; int32Value and int64Value fall back on coerced for other types. Containers use the
 * children instead of the bytes, with the keyed flag deciding whether access is by position or by
 * keyword. A failed reading gives an empty result, and a mismatched append or put changes nothing.
 */
#include "Platform/AEDesc.h"

#include <fmt/format.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace norvale {

namespace dt = descriptor_type;

namespace {

template <typename T>
std::vector<std::uint8_t> bytesOf(T value) {
    std::vector<std::uint8_t> bytes(sizeof(T));
    std::memcpy(bytes.data(), &value, sizeof(T));
    return bytes;
}

// The size must match exactly, because raw() accepts any bytes: an int32 descriptor carrying three
// bytes reads as nothing. Copying with memcpy also avoids relying on the buffer's alignment.
template <typename T>
std::optional<T> read(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() != sizeof(T)) return std::nullopt;
    T value;
    std::memcpy(&value, bytes.data(), sizeof(T));
    return value;
}

// Must agree with the cases in doubleValue(): a type listed only here would fail every conversion.
// Booleans and type codes are not numbers here and take other paths in coerced().
bool isNumberType(FourCharCode type) {
    return type == dt::int16 || type == dt::int32 || type == dt::float32 || type == dt::float64 || type == dt::int64 ||
           type == dt::uint32;
}

// Whole numbers convert to an integer type only when they fit, as the system's coercions refuse to
// round or wrap.
template <typename T>
std::optional<T> wholeIn(double value) {
    // NaN and the infinities are refused here, and so is 2.5, whose truncation differs from it.
    if (!std::isfinite(value) || std::trunc(value) != value) return std::nullopt;
    // The minimum is zero or a negative power of two, so it is exact as a double. For int16,
    // -32768 passes; for uint32, -1 is refused. At the other end int16 has 15 digits, so 32768 is
    // refused and 32767 passes.
    if (value < static_cast<double>(std::numeric_limits<T>::min())) return std::nullopt;
    // The maximum of a 64-bit type rounds up to 2^63 as a double, so the upper test is strict.
    if (value >= std::ldexp(1.0, std::numeric_limits<T>::digits)) return std::nullopt;
    return static_cast<T>(value);
}

}  // namespace

std::string fourCharText(FourCharCode code) {
    std::string text(4, ' ');
    // Shifts by 24, 16, 8 and 0 take the highest byte first, whatever the machine's byte order. A
    // code made from fewer than four characters has leading zero bytes: "ab" comes back as two
    // NULs followed by "ab".
    for (int i = 0; i < 4; ++i) text[static_cast<std::size_t>(i)] = static_cast<char>((code >> (24 - 8 * i)) & 0xFF);
    return text;
}

AEDesc::AEDesc() : kind(dt::null) {}
AEDesc::AEDesc(FourCharCode kind, std::vector<std::uint8_t> bytes) : kind(kind), bytes(std::move(bytes)) {}

// Carries one byte, while trueValue() and falseValue() carry none and say it all by type.
// booleanValue() reads both forms, but boolean(true) and trueValue() do not compare equal.
AEDesc AEDesc::boolean(bool value) { return AEDesc(dt::boolean, {static_cast<std::uint8_t>(value ? 1 : 0)}); }
AEDesc AEDesc::trueValue() { return AEDesc(dt::trueValue, {}); }
AEDesc AEDesc::falseValue() { return AEDesc(dt::falseValue, {}); }
AEDesc AEDesc::int16(std::int16_t value) { return AEDesc(dt::int16, bytesOf(value)); }
AEDesc AEDesc::int32(std::int32_t value) { return AEDesc(dt::int32, bytesOf(value)); }
AEDesc AEDesc::float32(float value) { return AEDesc(dt::float32, bytesOf(value)); }
AEDesc AEDesc::float64(double value) { return AEDesc(dt::float64, bytesOf(value)); }
AEDesc AEDesc::int64(std::int64_t value) { return AEDesc(dt::int64, bytesOf(value)); }
AEDesc AEDesc::uint32(std::uint32_t value) { return AEDesc(dt::uint32, bytesOf(value)); }
AEDesc AEDesc::text(std::string_view utf8) {
    return AEDesc(dt::utf8Text, std::vector<std::uint8_t>(utf8.begin(), utf8.end()));
}
// The code is stored as an integer in machine byte order, so on a little-endian machine data()
// shows its characters reversed. Read it through typeCodeValue().
AEDesc AEDesc::type(FourCharCode code) { return AEDesc(dt::type, bytesOf(code)); }
AEDesc AEDesc::enumerated(FourCharCode code) { return AEDesc(dt::enumerated, bytesOf(code)); }
AEDesc AEDesc::absoluteOrdinal(FourCharCode code) { return AEDesc(dt::absoluteOrdinal, bytesOf(code)); }

AEDesc AEDesc::rectangle(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right) {
    std::vector<std::uint8_t> bytes;
    for (std::int16_t edge : {top, left, bottom, right}) {
        auto edgeBytes = bytesOf(edge);
        bytes.insert(bytes.end(), edgeBytes.begin(), edgeBytes.end());
    }
    return AEDesc(dt::rectangle, std::move(bytes));
}

AEDesc AEDesc::list(std::vector<AEDesc> items) {
    AEDesc desc(dt::list, {});
    desc.children = std::move(items);
    return desc;
}

// The flag set here, not the type code, is what put(), param() and item() test.
AEDesc AEDesc::record() {
    AEDesc desc(dt::record, {});
    desc.keyed = true;
    return desc;
}

// Leaves the keyed flag off even for the record type, so such a descriptor takes no keyword
// parameters.
AEDesc AEDesc::raw(FourCharCode type, std::vector<std::uint8_t> data) { return AEDesc(type, std::move(data)); }

std::optional<AEDesc> AEDesc::item(std::int64_t index) const {
    // The lower bound is tested before the cast to unsigned, so a negative index cannot turn into
    // a huge one. Index 1 is children[0]. Records give nothing by position, although count() does
    // count their parameters.
    if (keyed || index < 1 || static_cast<std::uint64_t>(index) > children.size()) return std::nullopt;
    return children[static_cast<std::size_t>(index - 1)];
}

void AEDesc::append(AEDesc item) {
    // An unkeyed child in a record would break the pairing of keys[i] with children[i].
    if (keyed) return;
    children.push_back(std::move(item));
}

void AEDesc::put(FourCharCode keyword, AEDesc value) {
    if (!keyed) return;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == keyword) {
            children[i] = std::move(value);
            return;
        }
    }
    keys.push_back(keyword);
    children.push_back(std::move(value));
}

// The pointer refers into this descriptor's own children, so a later put() that adds a keyword may
// invalidate it, and it must not outlive the descriptor.
const AEDesc* AEDesc::param(FourCharCode keyword) const {
    if (!keyed) return nullptr;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == keyword) return &children[i];
    }
    return nullptr;
}

std::optional<AEDesc> AEDesc::coerced(FourCharCode toType) const {
    // Comes before any check of the content, so even bytes of the wrong size are returned
    // unchanged for the same type.
    if (toType == kind) return *this;
    // Only the type code changes; keywords, values and their order stay as they are.
    if (keyed && (toType == dt::objectSpecifier || toType == dt::record)) {
        AEDesc copy = *this;
        copy.kind = toType;
        return copy;
    }
    if (isNumberType(kind)) {
        // The double is exact for every number type but int64, which may round beyond 2^53.
        // Conversion from int64 to text avoids this because stringValue() reads the integer
        // itself.
        auto number = doubleValue();
        if (!number) return std::nullopt;
        switch (toType) {
        case dt::int16: if (auto v = wholeIn<std::int16_t>(*number)) return AEDesc::int16(*v); return std::nullopt;
        case dt::int32: if (auto v = wholeIn<std::int32_t>(*number)) return AEDesc::int32(*v); return std::nullopt;
        case dt::int64: if (auto v = wholeIn<std::int64_t>(*number)) return AEDesc::int64(*v); return std::nullopt;
        case dt::uint32: if (auto v = wholeIn<std::uint32_t>(*number)) return AEDesc::uint32(*v); return std::nullopt;
        // Unlike the integer targets, this one rounds to the nearest float instead of refusing a
        // value it cannot hold exactly.
        case dt::float32: return AEDesc::float32(static_cast<float>(*number));
        case dt::float64: return AEDesc::float64(*number);
        // The dereference relies on stringValue() succeeding whenever doubleValue() did, since
        // both read the same bytes under the same size rule.
        case dt::utf8Text: return AEDesc::text(*stringValue());
        default: return std::nullopt;
        }
    }
    if ((kind == dt::type || kind == dt::enumerated || kind == dt::absoluteOrdinal) && toType == dt::utf8Text) {
        if (auto code = typeCodeValue()) return AEDesc::text(fourCharText(*code));
    }
    if (toType == dt::boolean) {
        // Turns the byteless true and false types into the one-byte form. Numbers have returned
        // above, so they never become booleans.
        if (auto value = booleanValue()) return AEDesc::boolean(*value);
    }
    return std::nullopt;
}

std::optional<bool> AEDesc::booleanValue() const {
    if (kind == dt::trueValue) return true;
    if (kind == dt::falseValue) return false;
    if (kind == dt::boolean && bytes.size() == 1) return bytes[0] != 0;
    return std::nullopt;
}

std::optional<double> AEDesc::doubleValue() const {
    switch (kind) {
    case dt::int16: if (auto v = read<std::int16_t>(bytes)) return *v; break;
    case dt::int32: if (auto v = read<std::int32_t>(bytes)) return *v; break;
    case dt::float32: if (auto v = read<float>(bytes)) return *v; break;
    case dt::float64: if (auto v = read<double>(bytes)) return *v; break;
    case dt::int64: if (auto v = read<std::int64_t>(bytes)) return static_cast<double>(*v); break;
    case dt::uint32: if (auto v = read<std::uint32_t>(bytes)) return *v; break;
    default: break;
    }
    return std::nullopt;
}

std::optional<std::int32_t> AEDesc::int32Value() const {
    if (kind == dt::int32) return read<std::int32_t>(bytes);
    // A float64 of 3.0 gives 3; 3.5, a value out of range or a text gives nothing.
    if (auto desc = coerced(dt::int32)) return read<std::int32_t>(desc->bytes);
    return std::nullopt;
}

std::optional<std::int64_t> AEDesc::int64Value() const {
    // Read directly: a 64-bit value need not survive the trip through a double.
    if (kind == dt::int64) return read<std::int64_t>(bytes);
    if (auto desc = coerced(dt::int64)) return read<std::int64_t>(desc->bytes);
    return std::nullopt;
}

std::optional<FourCharCode> AEDesc::typeCodeValue() const {
    if (kind == dt::type || kind == dt::enumerated || kind == dt::absoluteOrdinal) return read<FourCharCode>(bytes);
    return std::nullopt;
}

std::optional<std::string> AEDesc::stringValue() const {
    if (kind == dt::utf8Text) return std::string(bytes.begin(), bytes.end());
    // Formatted from the integer itself: 9007199254740993 would turn into 9007199254740992 on the
    // way through a double.
    if (kind == dt::int64) {
        if (auto v = read<std::int64_t>(bytes)) return fmt::format("{}", *v);
        return std::nullopt;
    }
    if (isNumberType(kind)) {
        auto number = doubleValue();
        if (!number) return std::nullopt;
        // A whole float64 such as 3.0 prints as "3", without a fraction. Fractions and values
        // beyond the int64 range are printed as doubles, so a float32 of 0.1 shows its widened
        // value, 0.10000000149011612.
        if (auto whole = wholeIn<std::int64_t>(*number)) return fmt::format("{}", *whole);
        return fmt::format("{}", *number);
    }
    if (auto code = typeCodeValue()) return fourCharText(*code);
    return std::nullopt;
}

namespace reply {

AEDesc textList(const std::vector<std::string>& texts) {
    AEDesc list = AEDesc::list();
    for (const auto& text : texts) list.append(AEDesc::text(text));
    return list;
}

AEDesc record(const std::vector<std::pair<FourCharCode, AEDesc>>& params) {
    AEDesc desc = AEDesc::record();
    // With put(), a repeated keyword keeps its first position and takes the last value.
    for (const auto& [keyword, value] : params) desc.put(keyword, value);
    return desc;
}

}  // namespace reply

}  // namespace norvale
