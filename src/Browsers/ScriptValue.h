#pragma once

// A browser's reply in plain form: a list, a text, a number, a truth value, or AppleScript's missing
// value. Replies from AppleScript and from raw Apple events both arrive as descriptors and are read
// through this one type, so the sources read them the same way.

#include "Platform/AEDesc.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace norvale {

class ScriptValue {
public:
    using List = std::vector<ScriptValue>;

    // `missing`.
    ScriptValue() = default;
    // Converts by the descriptor's type: Booleans, numbers, lists (a rectangle too, as the four numbers
    // left, top, right, bottom), missing values and null as themselves, anything else as its text when
    // it has one.
    // Lists nested deeper than `kMaxDepth` are cut off there, each as missing.
    explicit ScriptValue(const AEDesc& descriptor) : ScriptValue(descriptor, 0) {}

    // Replies nest lists a few levels deep; the bound keeps the conversion's recursion short.
    static constexpr std::size_t kMaxDepth = 100;

    static ScriptValue list(List items) { return ScriptValue(Storage(std::move(items))); }
    static ScriptValue text(std::string text) { return ScriptValue(Storage(std::move(text))); }
    static ScriptValue number(double value) { return ScriptValue(Storage(value)); }
    static ScriptValue boolean(bool value) { return ScriptValue(Storage(value)); }
    static ScriptValue missing() { return ScriptValue(); }

    bool isList() const { return std::holds_alternative<List>(value); }
    bool isText() const { return std::holds_alternative<std::string>(value); }
    bool isNumber() const { return std::holds_alternative<double>(value); }
    bool isBool() const { return std::holds_alternative<bool>(value); }
    bool isMissing() const { return std::holds_alternative<std::monostate>(value); }

    // The items of a list; none for any other value.
    const List* items() const { return std::get_if<List>(&value); }
    std::optional<bool> boolValue() const;

    // The element at `position` (from 0) of a list; `missing` past its end or for any other value.
    ScriptValue operator[](std::size_t position) const;

    // A text as it is; a whole number in the 64-bit range in decimal ("3", not "3.0"); any other number
    // in its shortest decimal form that reads back the same ("1.5"); nothing for the rest.
    std::optional<std::string> string() const;

    // A finite number in the 64-bit range, cut toward zero; a text that is exactly a decimal integer
    // (optional sign, digits) without overflow; nothing for the rest.
    std::optional<std::int64_t> integer() const;

    bool operator==(const ScriptValue&) const = default;

private:
    using Storage = std::variant<std::monostate, List, std::string, double, bool>;
    explicit ScriptValue(Storage value) : value(std::move(value)) {}
    ScriptValue(const AEDesc& descriptor, std::size_t depth);

    Storage value;
};

}  // namespace norvale
