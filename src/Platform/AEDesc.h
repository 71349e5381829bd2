#pragma once

// An Apple-event descriptor: a type code and the bytes it carries, or, for lists, records, object
// specifiers and events, the descriptors it holds. Scalars keep their bytes in the machine's byte order,
// as the system's descriptors do, so a reader that looks at the raw data (a rectangle's four 16-bit
// edges) reads them the same way here.
//
// Records and object specifiers hold keyword parameters in the order they were put; putting a keyword
// again replaces its value in place. Lists count their items from 1, as the system does.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norvale {

using FourCharCode = std::uint32_t;

// The code of a text: its first four characters' UTF-8 bytes, first byte highest ("core" is 0x636F7265).
// Four characters always hold at least four bytes, so this is the first four bytes of the text: a text
// of non-ASCII characters gives a code from its first bytes instead of overflowing 32 bits.
constexpr FourCharCode fourCharCode(std::string_view text) {
    FourCharCode code = 0;
    for (std::size_t i = 0; i < text.size() && i < 4; ++i) code = code * 256 + static_cast<unsigned char>(text[i]);
    return code;
}

// The four bytes of a code as text, highest first ("core"); for logs, journals and the simulated apps.
std::string fourCharText(FourCharCode code);

namespace descriptor_type {
inline constexpr FourCharCode null = fourCharCode("null");
inline constexpr FourCharCode boolean = fourCharCode("bool");
inline constexpr FourCharCode trueValue = fourCharCode("true");
inline constexpr FourCharCode falseValue = fourCharCode("fals");
inline constexpr FourCharCode int16 = fourCharCode("shor");
inline constexpr FourCharCode int32 = fourCharCode("long");
inline constexpr FourCharCode float32 = fourCharCode("sing");
inline constexpr FourCharCode float64 = fourCharCode("doub");
inline constexpr FourCharCode int64 = fourCharCode("comp");
inline constexpr FourCharCode uint32 = fourCharCode("magn");
inline constexpr FourCharCode utf8Text = fourCharCode("utf8");
inline constexpr FourCharCode type = fourCharCode("type");
inline constexpr FourCharCode enumerated = fourCharCode("enum");
inline constexpr FourCharCode absoluteOrdinal = fourCharCode("abso");
inline constexpr FourCharCode list = fourCharCode("list");
inline constexpr FourCharCode record = fourCharCode("reco");
inline constexpr FourCharCode objectSpecifier = fourCharCode("obj ");
inline constexpr FourCharCode rectangle = fourCharCode("qdrt");
}  // namespace descriptor_type

class AEDesc {
public:
    // The null descriptor.
    AEDesc();

    static AEDesc null() { return AEDesc(); }
    static AEDesc boolean(bool value);
    static AEDesc trueValue();
    static AEDesc falseValue();
    static AEDesc int16(std::int16_t value);
    static AEDesc int32(std::int32_t value);
    static AEDesc float32(float value);
    static AEDesc float64(double value);
    static AEDesc int64(std::int64_t value);
    static AEDesc uint32(std::uint32_t value);
    static AEDesc text(std::string_view utf8);
    static AEDesc type(FourCharCode code);
    static AEDesc enumerated(FourCharCode code);
    static AEDesc absoluteOrdinal(FourCharCode code);
    // A rectangle as the system stores one: four signed 16-bit edges, top, left, bottom, right.
    static AEDesc rectangle(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right);
    static AEDesc list(std::vector<AEDesc> items = {});
    static AEDesc record();
    // Any type with the given bytes, as a descriptor from outside may carry.
    static AEDesc raw(FourCharCode type, std::vector<std::uint8_t> data);

    FourCharCode descriptorType() const { return kind; }
    const std::vector<std::uint8_t>& data() const { return bytes; }

    bool isList() const { return kind == descriptor_type::list; }
    // Records, object specifiers: anything that holds keyword parameters.
    bool isRecordLike() const { return keyed; }

    // List items, counted from 1; nothing outside 1...count.
    std::size_t count() const { return children.size(); }
    std::optional<AEDesc> item(std::int64_t index) const;
    void append(AEDesc item);

    // Keyword parameters of a record or object specifier.
    void put(FourCharCode keyword, AEDesc value);
    const AEDesc* param(FourCharCode keyword) const;
    std::vector<FourCharCode> keywords() const { return keys; }

    // The descriptor as another type, when the system would coerce it: a record to an object specifier
    // (or back), a number to another number type or to text, a type or enumeration to text, any
    // descriptor to its own type. Nothing otherwise.
    std::optional<AEDesc> coerced(FourCharCode toType) const;

    // Readings, as the system's descriptor accessors give them.
    std::optional<bool> booleanValue() const;
    std::optional<double> doubleValue() const;
    std::optional<std::int32_t> int32Value() const;
    std::optional<std::int64_t> int64Value() const;
    std::optional<FourCharCode> typeCodeValue() const;  // of a type, enumeration or absolute ordinal
    std::optional<std::string> stringValue() const;

    bool operator==(const AEDesc&) const = default;

private:
    AEDesc(FourCharCode kind, std::vector<std::uint8_t> bytes);

    FourCharCode kind;
    std::vector<std::uint8_t> bytes;
    bool keyed = false;
    std::vector<AEDesc> children;
    std::vector<FourCharCode> keys;  // parallel to `children` in records
};

// Replies the simulated apps build.
namespace reply {
AEDesc textList(const std::vector<std::string>& texts);
// A record of keyword parameters, in the order given.
AEDesc record(const std::vector<std::pair<FourCharCode, AEDesc>>& params);
}  // namespace reply

}  // namespace norvale
