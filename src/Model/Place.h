#pragma once

#include "Tab/BrowserRegistry.h"
#include "Tab/BrowserTab.h"
#include "Platform/Accessibility.h"

#include <cstdint>
#include <optional>
#include <string>

namespace norvale {

// One place the user had in front: an app's focused window and, for a browser, the tab that was front in
// it. Two places are the same place when their keys are equal, whatever their titles or times.
struct Place {
    int pid = 0;
    std::optional<std::string> bundleID;
    std::string appName;
    std::optional<std::uint32_t> windowID;
    std::optional<AXElement> window;
    std::string windowTitle;
    std::optional<BrowserTab> tab;
    double at = 0;  // wall-clock seconds when recorded or last reached

    // "<pid>|<window number or ->|<tab's recency key or nothing>".
    std::string key() const;
    std::string id() const { return key(); }
    // The app is a browser the catalogue knows, built in or found at run time.
    bool isBrowser(const BrowserRegistry& registry) const;
    // The tab's title (its address when untitled); else the window title without the browser's own name
    // at its end; else the app's name.
    std::string title(const BrowserRegistry& registry) const;

    bool operator==(const Place& other) const { return key() == other.key(); }
};

}  // namespace norvale
