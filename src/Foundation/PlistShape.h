#pragma once

// How deep and how large a property list in XML or binary form would grow once read, measured on its bytes
// before the property-list library sees them: the library reads binary lists and frees every list by
// recursion, and copies an object that several containers refer to once per reference, so a small file can
// exhaust the stack or the memory before any check of ours runs.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace norvale::plist {

// Deeper than any preferences domain or info list is nested.
inline constexpr std::size_t kMaxDepth = 512;
// Values a binary list may expand to, every copy of a shared object counted: far more than any domain
// holds, few enough to read, convert and write back in a moment.
inline constexpr std::uint64_t kMaxNodes = 1 << 16;

// Why the bytes must not be handed to the library, or nothing when their nesting and size are within
// bounds. Bytes that are no property list at all pass: the library refuses those itself.
std::optional<std::string> shapeFault(std::string_view bytes);

}  // namespace norvale::plist
