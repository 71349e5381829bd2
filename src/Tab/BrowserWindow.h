#pragma once

#include "Tab/BrowserKind.h"
#include "Tab/BrowserTab.h"
#include "Tab/Profile.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace norvale {

// One browser window and its tabs in position order. Made only by grouping tabs (`windows(in:)`), so a
// window's browser, identifier, profile and privacy are those of its first tab.
struct BrowserWindow {
    BrowserKind browser;
    std::int64_t windowID = 0;
    std::optional<Profile> profile;
    bool isPrivate = false;
    std::optional<std::string> name;
    std::vector<BrowserTab> tabs;

    // "<bundle id>|<window id>".
    std::string id() const;
    // The selected tab, else the first; none without tabs.
    std::optional<BrowserTab> active() const;
    // The given name (even when empty), else the active tab's title or, when that is empty, its address.
    std::string title() const;
    // "3 tabs", localized with plural forms.
    std::string count() const;

    // Groups tabs into windows by browser and window identifier, in the order each window first appears;
    // each window's tabs are sorted by position, equal positions keeping their input order.
    static std::vector<BrowserWindow> windows(std::span<const BrowserTab> tabs);

    bool operator==(const BrowserWindow&) const = default;
};

}  // namespace norvale

template <>
struct std::hash<norvale::BrowserWindow> {
    std::size_t operator()(const norvale::BrowserWindow& window) const noexcept;
};
