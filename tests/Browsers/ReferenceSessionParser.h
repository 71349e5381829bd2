/*
 * Turns session JSON into windows and tabs by parsing the whole text and walking windows, tabs and
 * entries in turn. The text is refused only if it does not parse, its root is not an object, or
 * "windows" is not an array of objects; anything wrong further down falls back to a default.
 */
#pragma once

// The session JSON as it was first read: the whole document built, then walked. The streaming reader must
// give the same windows, and refuse the same texts.

#include "Browsers/FirefoxSource.h"
#include "Foundation/Json.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

namespace norvale::reference {

// All or nothing: a single element that is not an object makes the whole array count as absent. An
// empty array passes.
inline const Json* objects(const Json& value, std::string_view key) {
    const Json* array = json::member(value, key);
    if (!array || !array->is_array()) return nullptr;
    for (const auto& element : *array) {
        if (!element.is_object()) return nullptr;
    }
    return array;
}

// A missing member and one that json::string cannot read both give the empty string.
inline std::string text(const Json& value, std::string_view key) {
    const Json* member = json::member(value, key);
    return member ? json::string(*member).value_or(std::string()) : std::string();
}

inline std::optional<std::int64_t> integer(const Json& value, std::string_view key) {
    const Json* member = json::member(value, key);
    return member ? json::int64(*member) : std::nullopt;
}

inline bool flag(const Json& value, std::string_view key) {
    const Json* member = json::member(value, key);
    return member ? json::boolean(*member).value_or(false) : false;
}

inline std::optional<std::vector<FirefoxSource::SessionWindow>> session(std::string_view bytes) {
    auto parsed = json::parse(bytes);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    const Json* windows = objects(*parsed, "windows");
    if (!windows) return std::nullopt;
    std::vector<FirefoxSource::SessionWindow> result;
    for (const auto& window : *windows) {
        FirefoxSource::SessionWindow read{.isPrivate = flag(window, "isPrivate")};
        // Counts from 1 and includes hidden tabs, while read.selected counts only the tabs kept.
        // With tabs hidden, A, B and selected 3, B is at position 3 and read.selected becomes 2.
        // If the selected tab is hidden or out of range, read.selected keeps its default.
        auto selected = integer(window, "selected").value_or(1);
        if (const Json* tabs = objects(window, "tabs")) {
            std::int64_t position = 0;
            for (const auto& tab : *tabs) {
                // Must come before the hidden check, or the positions would no longer match the
                // file's numbering.
                ++position;
                if (flag(tab, "hidden")) continue;
                // Stays blank when the tab has no usable entries; the tab is still added, so it
                // counts towards read.selected.
                FirefoxSource::SessionTab current;
                if (const Json* entries = objects(tab, "entries"); entries && !entries->empty()) {
                    auto count = static_cast<std::int64_t>(entries->size());
                    // index counts from 1, and a missing one means the last entry. With 3 entries,
                    // 0 becomes 1 and 9 becomes 3. The check for an empty array above keeps count
                    // at 1 or more, which clamp needs for a valid range.
                    std::int64_t index = std::clamp<std::int64_t>(integer(tab, "index").value_or(count), 1, count);
                    const Json& entry = (*entries)[static_cast<std::size_t>(index - 1)];
                    current = FirefoxSource::SessionTab{.title = text(entry, "title"), .url = text(entry, "url")};
                }
                read.tabs.push_back(std::move(current));
                if (position == selected) read.selected = static_cast<std::int64_t>(read.tabs.size());
            }
        }
        // A window without a usable tabs array is still listed, with no tabs.
        result.push_back(std::move(read));
    }
    return result;
}

}  // namespace norvale::reference
