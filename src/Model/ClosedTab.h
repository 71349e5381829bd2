#pragma once

#include "Foundation/Uuid.h"
#include "Tab/BrowserTab.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace norvale {

// One web page whose tab was closed, kept so the panel can open it again.
struct ClosedTab {
    Uuid id = Uuid::random();
    std::string title;  // the address when the tab had no title
    std::string url;    // as the browser gave it
    std::string browser;  // bundle identifier
    std::optional<std::string> profileDirectory;  // absent when the tab had no profile
    std::optional<std::string> profileName;
    double closedAt = 0;  // wall-clock seconds since 1970

    ClosedTab() = default;
    // A new record of the tab, made at `closedAt`.
    ClosedTab(const BrowserTab& tab, double closedAt);

    bool operator==(const ClosedTab&) const = default;
};

}  // namespace norvale

template <>
struct std::hash<norvale::ClosedTab> {
    std::size_t operator()(const norvale::ClosedTab& entry) const noexcept;
};
