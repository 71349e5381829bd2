#pragma once

// How deep and how large a property list in XML or binary form would grow once read, measured on its bytes
// before the property-list library sees them: the library reads binary lists and frees every list by
// recursion, copies an object that several containers refer to once per reference, and aborts on a key
// holding a NUL character, so a small file can end the process before any check of ours runs.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace norvale::plist {

// Deeper than any preferences domain or info list is nested.
inline constexpr std::size_t kMaxDepth = 512;
// Values a binary list may expand to beyond its own objects: the library copies an object that several
// containers refer to once per reference. Far more than a domain's shared keys and values make, few
// enough to read, convert and write back in a moment.
inline constexpr std::uint64_t kMaxCopies = 1 << 14;

// Why the bytes must not be handed to the library, or nothing when their nesting and size are within
// bounds and no key would make the library abort. Bytes that are no property list at all pass: the
// library refuses those itself.
std::optional<std::string> shapeFault(std::string_view bytes);

}  // namespace norvale::plist
