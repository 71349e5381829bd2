#pragma once

// Reading and writing property lists, XML or binary, in memory and as files. The binary form is what the
// system's preferences daemon writes; the XML form is what people and tools edit. Reading accepts either.

#include "Foundation/PlistValue.h"

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace norvale {

enum class PlistFormat { xml, binary };

struct PlistFailure {
    std::string description;
};

namespace plist {

std::expected<PlistValue, PlistFailure> decode(std::string_view bytes);
std::string encode(const PlistValue& value, PlistFormat format);

std::expected<PlistValue, PlistFailure> readFile(const std::filesystem::path& path);
// Replaces the file whole: a reader never sees half a list, and a failed write leaves the old file.
std::expected<void, PlistFailure> writeFile(const std::filesystem::path& path, const PlistValue& value,
                                            PlistFormat format = PlistFormat::binary);

}  // namespace plist
}  // namespace norvale
