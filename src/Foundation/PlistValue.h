#pragma once

// A property-list value: what user defaults domains, info lists and other apps' preference files hold.
// Booleans and integers are different kinds, as they are on disk: a stored 1 is not a stored true, and
// readers that must tell them apart (a setting shown as "On" only when it really is a Boolean) can.
// Integers keep their full 64-bit range on both sides: a value above the largest signed 64-bit number is
// kept as unsigned, every other value as signed, so equal numbers always compare equal.

#include <compare>
#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace norvale {

class PlistValue {
public:
    enum class Kind { dictionary, array, string, integer, real, boolean, date, data };

    // Keys are ordered by their UTF-8 bytes, which is code-point order.
    using Dictionary = std::map<std::string, PlistValue, std::less<>>;
    using Array = std::vector<PlistValue>;
    using Data = std::vector<std::uint8_t>;

    // A moment as seconds since 2001-01-01 00:00 UTC, the reference date property lists count from.
    struct Date {
        double sinceReferenceDate = 0;
        auto operator<=>(const Date&) const = default;
    };

    struct Integer {
        bool isUnsigned = false;  // only for values above INT64_MAX
        std::uint64_t bits = 0;
        bool operator==(const Integer&) const = default;
    };

    // An empty dictionary, the usual root of a property list.
    PlistValue() = default;
    PlistValue(Dictionary value) : storage(std::move(value)) {}
    PlistValue(Array value) : storage(std::move(value)) {}
    PlistValue(std::string value) : storage(std::move(value)) {}
    PlistValue(std::string_view value) : storage(std::string(value)) {}
    PlistValue(const char* value) : storage(std::string(value)) {}
    PlistValue(bool value) : storage(value) {}
    PlistValue(double value) : storage(value) {}
    PlistValue(Date value) : storage(value) {}
    PlistValue(Data value) : storage(std::move(value)) {}
    template <std::signed_integral T>
    PlistValue(T value) : storage(Integer{false, static_cast<std::uint64_t>(static_cast<std::int64_t>(value))}) {}
    template <std::unsigned_integral T>
        requires(!std::same_as<T, bool>)
    PlistValue(T value) : storage(unsignedInteger(value)) {}

    Kind kind() const { return static_cast<Kind>(storage.index()); }
    bool is(Kind k) const { return kind() == k; }

    // Each reader answers only for its own kind: `boolean()` of an integer is nothing.
    std::optional<bool> boolean() const;
    // The integer when it fits a signed 64-bit number.
    std::optional<std::int64_t> int64() const;
    // The integer when it is not negative.
    std::optional<std::uint64_t> uint64() const;
    std::optional<double> real() const;
    std::optional<Date> date() const;
    const std::string* string() const { return std::get_if<std::string>(&storage); }
    const Data* data() const { return std::get_if<Data>(&storage); }
    const Array* array() const { return std::get_if<Array>(&storage); }
    Array* array() { return std::get_if<Array>(&storage); }
    const Dictionary* dictionary() const { return std::get_if<Dictionary>(&storage); }
    Dictionary* dictionary() { return std::get_if<Dictionary>(&storage); }
    std::optional<Integer> integer() const;

    // The member under `key` of a dictionary; nothing for a missing key or another kind.
    const PlistValue* find(std::string_view key) const;

    bool operator==(const PlistValue&) const = default;

private:
    static Integer unsignedInteger(std::uint64_t value) {
        return Integer{value > static_cast<std::uint64_t>(INT64_MAX), value};
    }

    // The order of the alternatives is the order of `Kind`.
    std::variant<Dictionary, Array, std::string, Integer, double, bool, Date, Data> storage;
};

}  // namespace norvale
