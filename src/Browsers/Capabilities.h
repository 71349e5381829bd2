#pragma once

#include <cstdint>

namespace norvale {

// What a browser source can do, as a set of flags. Only `closeTab` (the panel's close-tab line, the
// duplicate finder) and `openPage` (the panel's list of destinations) change what the program offers.
struct Capabilities {
    std::int64_t rawValue = 0;

    static const Capabilities listTabs;    // lists the browser's tabs
    static const Capabilities switchTab;   // switches to a given tab
    static const Capabilities closeTab;    // closes a single tab
    static const Capabilities openPage;    // opens a page in a chosen profile
    static const Capabilities nameWindow;  // gives a new window a name

    constexpr bool contains(Capabilities other) const { return (rawValue & other.rawValue) == other.rawValue; }
    constexpr bool isEmpty() const { return rawValue == 0; }

    constexpr Capabilities operator|(Capabilities other) const { return Capabilities{rawValue | other.rawValue}; }
    constexpr Capabilities operator&(Capabilities other) const { return Capabilities{rawValue & other.rawValue}; }
    constexpr Capabilities without(Capabilities other) const { return Capabilities{rawValue & ~other.rawValue}; }

    constexpr bool operator==(const Capabilities&) const = default;
};

inline constexpr Capabilities Capabilities::listTabs{0x1};
inline constexpr Capabilities Capabilities::switchTab{0x2};
inline constexpr Capabilities Capabilities::closeTab{0x4};
inline constexpr Capabilities Capabilities::openPage{0x8};
inline constexpr Capabilities Capabilities::nameWindow{0x10};

}  // namespace norvale
