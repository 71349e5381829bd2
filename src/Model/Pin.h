#pragma once

#include "Foundation/Uuid.h"
#include "Model/PinnedWindow.h"
#include "Tab/BrowserTab.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace norvale {

// A tab or window fixed to one of the slots Option-1 to Option-9; its slot is its place in the pin list.
struct Pin {
    Uuid id;
    // Tab pin: the tab's browser. Window pin: the app it was pinned with (bundle identifier, or the
    // process id in decimal for an app without one).
    std::string browser;
    std::optional<std::string> profileDirectory;
    std::optional<std::string> profileName;
    std::string url;  // empty for a window pin
    std::string title;
    std::optional<PinnedWindow> window;  // present exactly for window pins

    bool isWindow() const { return window.has_value(); }
    // A window pin's app name; a tab pin's host without one leading "www.", or the whole address when it
    // has no host.
    std::string host() const;

    // How well this tab pin stands for the tab: 3 the same address, 2 the same address without query,
    // fragment and trailing "/", 1 only the same host; absent for another browser, another profile, a
    // private tab or a window pin.
    std::optional<int> match(const BrowserTab& tab) const;

    bool operator==(const Pin&) const = default;
};

}  // namespace norvale

template <>
struct std::hash<norvale::Pin> {
    std::size_t operator()(const norvale::Pin& pin) const noexcept;
};
