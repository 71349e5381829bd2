/*
 * Derives a window's identity string, its translated state words and its hash from the fields of
 * the window alone.
 */
#include "Model/AppWindow.h"

#include "Runtime/Localized.h"

#include <fmt/format.h>

namespace norvale {

std::string AppWindow::id() const {
    std::string app = bundleID ? *bundleID : std::to_string(pid);
    if (windowID) return fmt::format("app|{}|{}", app, *windowID);
    // The "i" keeps a place apart from a window number: place 3 ends in "i3", window number 3 in
    // "3".
    return fmt::format("app|{}|i{}", app, index);
}

std::vector<std::string> AppWindow::state() const {
    std::vector<std::string> words;
    if (isMinimized) words.push_back(tr("minimized", "On a window's row: the window is minimized to the Dock"));
    if (isHidden) words.push_back(tr("hidden", "On a window's row: its app is hidden"));
    if (isFullScreen) words.push_back(tr("full screen", "On a window's row: the window is full screen"));
    return words;
}

}  // namespace norvale

namespace {

// Mixes the seed's own shifted bits in with the value, so the result depends on the order of the
// calls: equal width and height, or swapped coordinates, do not simply cancel out as with a bare
// xor.
void combine(std::size_t& seed, std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); }

}  // namespace

// Must stay in step with the defaulted equality: a field hashed here but not compared there would
// let equal windows hash differently.
std::size_t std::hash<norvale::AppWindow>::operator()(const norvale::AppWindow& window) const noexcept {
    std::size_t seed = std::hash<std::int32_t>{}(window.pid);
    combine(seed, std::hash<std::optional<std::string>>{}(window.bundleID));
    combine(seed, std::hash<std::string>{}(window.appName));
    combine(seed, std::hash<std::string>{}(window.title));
    combine(seed, std::hash<std::optional<std::uint32_t>>{}(window.windowID));
    combine(seed, std::hash<std::int64_t>{}(window.index));
    combine(seed, std::hash<bool>{}(window.isMinimized));
    combine(seed, std::hash<bool>{}(window.isHidden));
    combine(seed, std::hash<bool>{}(window.isFullScreen));
    for (double part : {window.frame.origin.x, window.frame.origin.y, window.frame.size.width, window.frame.size.height})
        combine(seed, std::hash<double>{}(part));
    return seed;
}
