/*
 * Turns JSON text into values, reads typed values out of them without conversion surprises, and
 * writes values back as text. `parse` scans the nesting first and only then hands the text to
 * nlohmann, so the recursive work on a parsed value stays bounded. The narrower integer reads go
 * through `int64`, and `plistValue` tries the typed reads in a fixed order. Both writers share
 * `written`, which runs one `Writer` over the whole tree and answers either the complete text or a
 * failure.
 */
#include "Foundation/Json.h"

#include "Foundation/Text.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

namespace norvale::json {

namespace {

struct Writer {
    bool pretty = false;
    std::string out;
    // Once set it stays set, and `written` then drops whatever `out` holds, so the methods may
    // stop halfway without tidying up.
    std::optional<JsonFailure> failure;

    void indent(int depth) {
        out.push_back('\n');
        out.append(static_cast<std::size_t>(depth) * 2, ' ');
    }

    void writeString(const std::string& text) {
        // Checked before anything is appended, which lets the loop below copy bytes from 0x80 up
        // unchanged.
        if (!text::isValidUtf8(text)) {
            failure = JsonFailure{"a string to write isn't valid UTF-8"};
            return;
        }
        out.push_back('"');
        for (char ch : text) {
            switch (ch) {
                case '"': out += "\\\""; break;
                case '\\': out += "\\\\"; break;
                case '/': out += "\\/"; break;
                case '\b': out += "\\b"; break;
                case '\f': out += "\\f"; break;
                case '\n': out += "\\n"; break;
                case '\r': out += "\\r"; break;
                case '\t': out += "\\t"; break;
                default:
                    if (static_cast<unsigned char>(ch) < 0x20) {
                        out += fmt::format("\\u{:04x}", static_cast<unsigned>(ch));
                    } else {
                        out.push_back(ch);
                    }
            }
        }
        out.push_back('"');
    }

    void writeDouble(double number) {
        // JSON has no notation for infinity or NaN.
        if (!std::isfinite(number)) {
            failure = JsonFailure{"a number to write isn't finite"};
            return;
        }
        // A whole number is written without a fraction, as the platform's encoder does ("100", not
        // "100.0"); the others in the shortest form that reads back to the same double.
        if (std::trunc(number) == number && std::fabs(number) < 1e15) {
            // Below 1e15 the cast to a 64-bit integer is exact. A double 2.0 is written as "2", so
            // parsing it again gives an integer, which `number` still reads.
            out += fmt::format("{}", static_cast<long long>(number));
        } else {
            out += fmt::format("{}", number);
        }
    }

    void write(const Json& value, int depth) {
        // Ends the recursion early after a failure: the loops below still go round, but their
        // nested calls add nothing.
        if (failure) return;
        switch (value.type()) {
            case Json::value_t::null: out += "null"; break;
            case Json::value_t::boolean: out += value.get<bool>() ? "true" : "false"; break;
            case Json::value_t::number_integer: out += fmt::format("{}", value.get<std::int64_t>()); break;
            case Json::value_t::number_unsigned: out += fmt::format("{}", value.get<std::uint64_t>()); break;
            case Json::value_t::number_float: writeDouble(value.get<double>()); break;
            case Json::value_t::string: writeString(value.get_ref<const std::string&>()); break;
            case Json::value_t::array: {
                // Without this case pretty printing would put a line break and indent between the
                // brackets.
                if (value.empty()) {
                    out += "[]";
                    break;
                }
                out.push_back('[');
                bool first = true;
                for (const auto& element : value) {
                    if (!first) out.push_back(',');
                    first = false;
                    // Elements stand one level deeper than the brackets; the closing bracket
                    // returns to `depth`.
                    if (pretty) indent(depth + 1);
                    write(element, depth + 1);
                }
                if (pretty) indent(depth);
                out.push_back(']');
                break;
            }
            case Json::value_t::object: {
                if (value.empty()) {
                    out += "{}";
                    break;
                }
                out.push_back('{');
                bool first = true;
                // The object keeps its members ordered by key, which is the sorted order wanted.
                for (const auto& [key, element] : value.items()) {
                    if (!first) out.push_back(',');
                    first = false;
                    if (pretty) indent(depth + 1);
                    // Keys get the same escapes and UTF-8 check as string values, so a bad key
                    // fails the whole write.
                    writeString(key);
                    out += pretty ? " : " : ":";
                    write(element, depth + 1);
                }
                if (pretty) indent(depth);
                out.push_back('}');
                break;
            }
            case Json::value_t::binary:
            case Json::value_t::discarded: failure = JsonFailure{"the value can't be written as JSON"}; break;
        }
    }
};

std::expected<std::string, JsonFailure> written(const Json& value, bool pretty) {
    Writer writer{pretty, {}, std::nullopt};
    writer.write(value, 0);
    if (writer.failure) return std::unexpected(*writer.failure);
    // The member of a local isn't moved implicitly, so without the move the whole text would be
    // copied.
    return std::move(writer.out);
}

// Deeper than any file the program reads is nested. Copying, comparing and writing a value recurse once
// per level, so a document nested deeper is refused before it is parsed.
constexpr std::size_t kMaxDepth = 512;

// Counts open brackets in one pass without recursion, so the check itself can't exhaust the stack.
// It doesn't match bracket kinds or judge syntax; that is left to the parser. Brackets inside
// strings don't count.
bool nestedTooDeep(std::string_view text) {
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\') {
                // Skips the escaped character, so an escaped quote doesn't end the string and
                // expose the brackets after it to the count.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // 512 open levels pass; the 513th opening bracket answers true.
            if (++depth > kMaxDepth) return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // Reached only above zero, since a stray closing bracket would wrap the unsigned
            // count.
            --depth;
        }
    }
    return false;
}

}  // namespace

std::expected<Json, JsonFailure> parse(std::string_view text) {
    if (nestedTooDeep(text)) return std::unexpected(JsonFailure{fmt::format("nested deeper than {} levels", kMaxDepth)});
    // nlohmann reports a syntax error by throwing; it is caught here so that no exception leaves the module.
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::exception& error) {
        // The message is copied into the failure, because the exception is gone once the handler
        // ends.
        return std::unexpected(JsonFailure{error.what()});
    }
}

const Json* member(const Json& value, std::string_view key) {
    if (!value.is_object()) return nullptr;
    auto found = value.find(key);
    if (found == value.end() || found->is_null()) return nullptr;
    // Points into `value`, so it holds only while that object lives and the member isn't removed.
    return &*found;
}

std::optional<bool> boolean(const Json& value) {
    if (!value.is_boolean()) return std::nullopt;
    return value.get<bool>();
}

std::optional<std::string> string(const Json& value) {
    if (!value.is_string()) return std::nullopt;
    return value.get<std::string>();
}

std::optional<std::int64_t> int64(const Json& value) {
    // nlohmann's integer test is also true for unsigned numbers, and its parser stores
    // non-negative integers as unsigned. A parsed -5 is read here, a parsed 5 in the branch below.
    if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<std::int64_t>();
    if (value.is_number_unsigned()) {
        auto number = value.get<std::uint64_t>();
        // Above 9223372036854775807 the cast would come out negative, so the number counts as
        // absent.
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return static_cast<std::int64_t>(number);
    }
    return std::nullopt;
}

std::optional<std::int32_t> int32(const Json& value) {
    // Range is checked on the 64-bit value before narrowing: 3000000000 passes `int64` but is
    // absent here.
    auto number = int64(value);
    if (!number || *number < std::numeric_limits<std::int32_t>::min() || *number > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(*number);
}

std::optional<std::uint32_t> uint32(const Json& value) {
    // Every 32-bit unsigned value fits in `int64`, so the detour loses none: 4294967295 is read
    // and 4294967296 is absent.
    auto number = int64(value);
    if (!number || *number < 0 || *number > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    return static_cast<std::uint32_t>(*number);
}

std::optional<std::uint64_t> uint64(const Json& value) {
    // Read directly, not through `int64`, which would turn away the upper half of the range.
    if (value.is_number_unsigned()) return value.get<std::uint64_t>();
    // A value built in code from a signed integer is stored as signed even when it isn't negative.
    if (value.is_number_integer() && value.get<std::int64_t>() >= 0) return static_cast<std::uint64_t>(value.get<std::int64_t>());
    return std::nullopt;
}

std::optional<double> number(const Json& value) {
    if (!value.is_number()) return std::nullopt;
    // Integers beyond 2^53 may be rounded to the nearest double.
    return value.get<double>();
}

std::optional<PlistValue> plistValue(const Json& value) {
    if (auto flag = boolean(value)) return PlistValue(*flag);
    // Must precede `number`, which accepts integers too and would turn 1 into 1.0. An unsigned
    // number too large for `int64` falls through and becomes a double.
    if (auto whole = int64(value)) return PlistValue(*whole);
    if (auto real = number(value)) return PlistValue(*real);
    if (auto text = string(value)) return PlistValue(std::move(*text));
    return std::nullopt;
}

std::expected<std::string, JsonFailure> pretty(const Json& value) {
    return written(value, true);
}

std::expected<std::string, JsonFailure> compact(const Json& value) {
    return written(value, false);
}

}  // namespace norvale::json
