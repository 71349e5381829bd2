#include "Foundation/PlistFile.h"

#include "Foundation/PlistShape.h"
#include "Foundation/Text.h"

#include <fmt/format.h>
#include <plist/plist.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <unistd.h>

namespace norvale::plist {

namespace {

struct NodeDeleter {
    void operator()(void* node) const { plist_free(node); }
};
using Node = std::unique_ptr<void, NodeDeleter>;

// Text the library writes as it was read: UTF-8 without NUL. The binary writer turns other bytes into a
// file the reader refuses, and stops a string at its first NUL, so such a list is refused when read and
// never written, rather than lost at the next start.
bool storable(std::string_view text) { return text.find('\0') == std::string_view::npos && text::isValidUtf8(text); }

PlistFailure unstorableText() {
    return PlistFailure{"The property list holds text that isn’t UTF-8 or holds a NUL character."};
}

bool allStorable(const PlistValue& value) {
    if (const auto* text = value.string()) return storable(*text);
    if (const auto* items = value.array()) return std::ranges::all_of(*items, allStorable);
    if (const auto* members = value.dictionary()) {
        return std::ranges::all_of(*members, [](const auto& member) {
            return storable(member.first) && allStorable(member.second);
        });
    }
    return true;
}

// libplist 2.2 has one integer type and decides how to write it from a width it keeps privately: a
// node made from a number is written as signed, one parsed from text above INT64_MAX as unsigned. The
// only public way to make the unsigned kind is to parse it.
plist_t newUnsigned(std::uint64_t value) {
    std::string xml = fmt::format("<plist version=\"1.0\"><integer>{}</integer></plist>", value);
    plist_t node = nullptr;
    plist_from_xml(xml.data(), static_cast<std::uint32_t>(xml.size()), &node);
    return node;
}

// The reverse question, asked only of values with the top bit set: was it written as unsigned?
bool writtenUnsigned(plist_t node) {
    char* xml = nullptr;
    std::uint32_t length = 0;
    plist_to_xml(node, &xml, &length);
    if (!xml) return false;
    std::string_view text(xml, length);
    auto open = text.find("<integer>");
    bool isUnsigned = open != std::string_view::npos && open + 9 < text.size() && text[open + 9] != '-';
    plist_to_xml_free(xml);
    return isUnsigned;
}

// The library keeps a date as the number the binary form holds, seconds from 2001 as a double, but hands
// it out and takes it in only as whole seconds and microseconds, cut toward zero and without the sign of
// a fraction before 2001. The number goes in and out through a one-value binary list instead, so a date
// reads back exactly as it was.
constexpr std::size_t kDateListSize = 8 + 9 + 1 + 32;

plist_t dateNode(double sinceReferenceDate) {
    std::array<char, kDateListSize> list{};
    std::memcpy(list.data(), "bplist00", 8);
    list[8] = static_cast<char>(0x33);  // a date of 2^3 bytes
    auto bits = std::bit_cast<std::uint64_t>(sinceReferenceDate);
    for (int i = 0; i < 8; ++i) list[9 + i] = static_cast<char>(bits >> (56 - 8 * i));
    list[17] = 8;  // the offset table: the one object at 8
    // The trailer: offsets and references of one byte, one object, the top one 0, the table at 17.
    list[18 + 6] = 1;
    list[18 + 7] = 1;
    list[18 + 15] = 1;
    list[18 + 31] = 17;
    plist_t node = nullptr;
    plist_from_bin(list.data(), static_cast<std::uint32_t>(list.size()), &node);
    return node ? node : plist_new_date(0, 0);
}

double dateValue(plist_t node) {
    char* bytes = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(node, &bytes, &length);
    std::uint64_t bits = 0;
    bool read = bytes && length >= 17 && static_cast<std::uint8_t>(bytes[8]) == 0x33;
    for (int i = 0; read && i < 8; ++i) bits = bits << 8 | static_cast<std::uint8_t>(bytes[9 + i]);
    plist_to_bin_free(bytes);
    if (read) return std::bit_cast<double>(bits);
    std::int32_t seconds = 0;
    std::int32_t micro = 0;
    plist_get_date_val(node, &seconds, &micro);
    return seconds + micro / 1e6;
}

plist_t toNode(const PlistValue& value) {
    switch (value.kind()) {
    case PlistValue::Kind::dictionary: {
        plist_t node = plist_new_dict();
        for (const auto& [key, member] : *value.dictionary()) plist_dict_set_item(node, key.c_str(), toNode(member));
        return node;
    }
    case PlistValue::Kind::array: {
        plist_t node = plist_new_array();
        for (const auto& item : *value.array()) plist_array_append_item(node, toNode(item));
        return node;
    }
    case PlistValue::Kind::string:
        return plist_new_string(value.string()->c_str());
    case PlistValue::Kind::integer: {
        auto integer = *value.integer();
        return integer.isUnsigned ? newUnsigned(integer.bits) : plist_new_uint(integer.bits);
    }
    case PlistValue::Kind::real:
        return plist_new_real(*value.real());
    case PlistValue::Kind::boolean:
        return plist_new_bool(*value.boolean() ? 1 : 0);
    case PlistValue::Kind::date:
        return dateNode(value.date()->sinceReferenceDate);
    case PlistValue::Kind::data: {
        const auto& bytes = *value.data();
        return plist_new_data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    }
    return plist_new_dict();
}

std::expected<PlistValue, PlistFailure> fromNode(plist_t node) {
    switch (plist_get_node_type(node)) {
    case PLIST_DICT: {
        PlistValue::Dictionary members;
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(node, &iterator);
        for (;;) {
            char* key = nullptr;
            plist_t member = nullptr;
            plist_dict_next_item(node, iterator, &key, &member);
            if (!member) {
                std::free(key);
                break;
            }
            std::string name = key ? key : "";
            std::free(key);
            if (!storable(name)) {
                std::free(iterator);
                return std::unexpected(unstorableText());
            }
            auto converted = fromNode(member);
            if (!converted) {
                std::free(iterator);
                return converted;
            }
            members.insert_or_assign(std::move(name), std::move(*converted));
        }
        std::free(iterator);
        return PlistValue(std::move(members));
    }
    case PLIST_ARRAY: {
        PlistValue::Array items;
        items.reserve(plist_array_get_size(node));
        // Walked with an iterator: the library finds an item by its index by counting from the first in
        // an array it read from the binary form, so 17,000 items took a second that way.
        plist_array_iter iterator = nullptr;
        plist_array_new_iter(node, &iterator);
        for (;;) {
            plist_t item = nullptr;
            plist_array_next_item(node, iterator, &item);
            if (!item) break;
            auto converted = fromNode(item);
            if (!converted) {
                std::free(iterator);
                return converted;
            }
            items.push_back(std::move(*converted));
        }
        std::free(iterator);
        return PlistValue(std::move(items));
    }
    case PLIST_STRING: {
        // By its length: the library keeps a NUL it read, and its copying accessor aborts on one.
        std::uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        std::string value = text ? std::string(text, length) : std::string();
        if (!storable(value)) return std::unexpected(unstorableText());
        return PlistValue(std::move(value));
    }
    case PLIST_UINT: {
        std::uint64_t bits = 0;
        plist_get_uint_val(node, &bits);
        if (bits > static_cast<std::uint64_t>(INT64_MAX) && writtenUnsigned(node)) return PlistValue(bits);
        return PlistValue(static_cast<std::int64_t>(bits));
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return PlistValue(value);
    }
    case PLIST_BOOLEAN: {
        std::uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return PlistValue(value != 0);
    }
    case PLIST_DATE:
        return PlistValue(PlistValue::Date{dateValue(node)});
    case PLIST_DATA: {
        char* bytes = nullptr;
        std::uint64_t length = 0;
        plist_get_data_val(node, &bytes, &length);
        PlistValue::Data value(reinterpret_cast<std::uint8_t*>(bytes), reinterpret_cast<std::uint8_t*>(bytes) + length);
        std::free(bytes);
        return PlistValue(std::move(value));
    }
    default:
        // Keyed-archive references and the like never appear in preferences or info lists.
        return std::unexpected(PlistFailure{"The property list holds a value of an unsupported kind."});
    }
}

PlistFailure systemFailure(std::string_view what, const std::filesystem::path& path, int error) {
    return PlistFailure{fmt::format("{} {}: {}", what, path.string(), std::strerror(error))};
}

}  // namespace

std::expected<PlistValue, PlistFailure> decode(std::string_view bytes) {
    if (bytes.empty()) return std::unexpected(PlistFailure{"The property list is empty."});
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max())
        return std::unexpected(PlistFailure{"The property list is too large."});
    if (auto fault = shapeFault(bytes)) return std::unexpected(PlistFailure{std::move(*fault)});
    plist_t root = nullptr;
    plist_from_memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &root);
    if (!root) return std::unexpected(PlistFailure{"The data isn’t a property list in XML or binary form."});
    Node owner(root);
    auto value = fromNode(root);
    // XML has no shared values, so only here does its size show; a binary list was measured above.
    if (value) {
        if (auto fault = sizeFault(*value)) return std::unexpected(PlistFailure{std::move(*fault)});
    }
    return value;
}

std::string encode(const PlistValue& value, PlistFormat format) {
    Node root(toNode(value));
    char* bytes = nullptr;
    std::uint32_t length = 0;
    std::string encoded;
    if (format == PlistFormat::xml) {
        plist_to_xml(root.get(), &bytes, &length);
        if (bytes) encoded.assign(bytes, length);
        plist_to_xml_free(bytes);
    } else {
        plist_to_bin(root.get(), &bytes, &length);
        if (bytes) encoded.assign(bytes, length);
        plist_to_bin_free(bytes);
    }
    return encoded;
}

std::expected<PlistValue, PlistFailure> readFile(const std::filesystem::path& path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) return std::unexpected(systemFailure("Cannot open", path, errno));
    std::string bytes;
    char buffer[16384];
    for (;;) {
        std::size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
        bytes.append(buffer, got);
        if (got < sizeof buffer) break;
    }
    if (std::ferror(file.get())) return std::unexpected(systemFailure("Cannot read", path, errno));
    auto value = decode(bytes);
    if (!value) return std::unexpected(PlistFailure{fmt::format("{}: {}", path.string(), value.error().description)});
    return value;
}

std::expected<void, PlistFailure> writeFile(const std::filesystem::path& path, const PlistValue& value,
                                            PlistFormat format) {
    if (!allStorable(value)) return std::unexpected(unstorableText());
    // A value the reader would refuse is not written: the file it would replace still reads.
    if (auto fault = sizeFault(value)) return std::unexpected(PlistFailure{std::move(*fault)});
    std::string bytes = encode(value, format);
    std::filesystem::path temporary = path;
    // Unique per process and per write, so two writers of one file never share a temporary.
    static std::atomic<unsigned> writes{0};
    temporary += fmt::format(".{}.{}.tmp", ::getpid(), writes.fetch_add(1));
    int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0) return std::unexpected(systemFailure("Cannot create", temporary, errno));
    std::size_t written = 0;
    while (written < bytes.size()) {
        ssize_t step = ::write(descriptor, bytes.data() + written, bytes.size() - written);
        if (step < 0 && errno == EINTR) continue;
        if (step <= 0) {
            int error = errno;
            ::close(descriptor);
            ::unlink(temporary.c_str());
            return std::unexpected(systemFailure("Cannot write", temporary, error));
        }
        written += static_cast<std::size_t>(step);
    }
    int synced = ::fsync(descriptor);
    int error = errno;
    if (::close(descriptor) != 0 && synced == 0) {
        synced = -1;
        error = errno;
    }
    if (synced != 0) {
        ::unlink(temporary.c_str());
        return std::unexpected(systemFailure("Cannot write", temporary, error));
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        error = errno;
        ::unlink(temporary.c_str());
        return std::unexpected(systemFailure("Cannot replace", path, error));
    }
    return {};
}

}  // namespace norvale::plist
