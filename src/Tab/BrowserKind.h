#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace norvale {

// One browser application, named by its bundle identifier everywhere in the program.
struct BrowserKind {
    // How a browser is read and driven; the family also picks the class of its browser source.
    enum class Family { chromium, arc, webkit, firefox, windows };

    std::string bundleID;
    std::string name;                       // "Chrome", "Safari Technology Preview"
    std::optional<std::string> dataFolder;  // relative to ~/Library/Application Support, may hold "/"
    Family family = Family::windows;        // settled by browser detection for browsers found at run time
    std::optional<std::string> titleName;   // the app name that ends its window titles ("Google Chrome")

    // The first three families are driven by Apple events and so need the Automation permission.
    bool usesAppleScript() const;

    bool operator==(const BrowserKind&) const = default;
};

// The family's raw text: "chromium", "arc", "webkit", "firefox", "windows".
std::string_view rawValue(BrowserKind::Family family);

}  // namespace norvale

template <>
struct std::hash<norvale::BrowserKind> {
    std::size_t operator()(const norvale::BrowserKind& kind) const noexcept;
};
