#pragma once

// How deep and how large a property list in XML or binary form would grow once read, measured on its bytes
// before the property-list library sees them: the library reads binary lists and frees every list by
// recursion, copies an object that several containers refer to once per reference, and aborts on a key
// holding a NUL character, so a small file can end the process before any check of ours runs.
//
// The limits are on the value read, not on the file: the binary writer stores equal texts, numbers and
// data once and refers to them from every place they stand, so a file it writes may be far smaller than
// its value. The writer refuses a value beyond the same limits, so whatever it writes reads back.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace norvale {
class PlistValue;
}

namespace norvale::plist {

// Deeper than any preferences domain or info list is nested.
inline constexpr std::size_t kMaxDepth = 512;
// Values once read, every dictionary key and every copy of a shared object counted. Four times a domain
// of 16,000 settings, and still read, converted and written back in a moment: the library reads each
// reference to a shared object anew, and its dictionaries slow down past this (65,536 keys take half a
// second to read and write back, a million over two minutes).
inline constexpr std::uint64_t kMaxValues = 1 << 16;
// Bytes of text and data once read, every copy counted, as the binary form stores them: one a character
// for ASCII text, two a UTF-16 unit for other text. Far beyond any preferences domain; a few hundred
// references to one large text would otherwise take gigabytes.
inline constexpr std::uint64_t kMaxBytes = 1 << 25;

// Why the bytes must not be handed to the library, or nothing when their nesting and size are within
// bounds and no key would make the library abort. Bytes that are no property list at all pass: the
// library refuses those itself.
std::optional<std::string> shapeFault(std::string_view bytes);
// The same limits on a value: why it would not be read back once written, or nothing. Counts a value as
// its binary form would be counted when read, so a value within them is one `shapeFault` lets through.
std::optional<std::string> sizeFault(const PlistValue& value);

}  // namespace norvale::plist
