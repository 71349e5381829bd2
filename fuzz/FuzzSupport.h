#pragma once

// What the fuzz targets share: the input split into fields, the check that turns a broken promise of a
// reader (what it accepted doesn't read back equal once written) into a crash the fuzzer reports, and a
// defaults domain in memory for the stores that read and write one.

#include "Foundation/PlistValue.h"
#include "Platform/Defaults.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace norvale::fuzz {

inline std::string_view text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The input cut at NUL bytes into `count` fields; the last takes the rest, missing ones are empty.
inline std::vector<std::string_view> fields(std::string_view input, std::size_t count) {
    std::vector<std::string_view> parts;
    while (parts.size() + 1 < count) {
        auto cut = input.find('\0');
        if (cut == std::string_view::npos) break;
        parts.push_back(input.substr(0, cut));
        input.remove_prefix(cut + 1);
    }
    parts.push_back(input);
    parts.resize(count);
    return parts;
}

inline void require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

// A defaults domain that keeps its values in memory, as a store's own domain would hold them.
class MemoryDefaults final : public DefaultsDomain {
public:
    const std::string& name() const override { return domain; }
    std::optional<PlistValue> value(std::string_view key) const override {
        auto found = values.find(key);
        if (found == values.end()) return std::nullopt;
        return found->second;
    }
    void set(std::string_view key, PlistValue value) override { values.insert_or_assign(std::string(key), std::move(value)); }
    void remove(std::string_view key) override {
        if (auto found = values.find(key); found != values.end()) values.erase(found);
    }
    PlistValue::Dictionary all() const override { return values; }
    void synchronize() override {}

private:
    std::string domain = "app.norvale.Norvale";
    PlistValue::Dictionary values;
};

// The values kept aside for `key` (`KeptValues`), in the order of their names.
inline std::vector<PlistValue> keptCopies(const DefaultsDomain& defaults, std::string_view key) {
    std::vector<PlistValue> kept;
    const std::string prefix = std::string(key) + ".unreadable";
    for (const auto& [name, value] : defaults.all())
        if (name.starts_with(prefix)) kept.push_back(value);
    return kept;
}

}  // namespace norvale::fuzz
