#pragma once

#include "Foundation/Uuid.h"
#include "Model/SavedTab.h"
#include "Tab/BrowserWindow.h"
#include "Platform/Geometry.h"
#include "Platform/Screens.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace norvale {

// An open browser window's tabs kept under a name, so that the window can be opened again later in the
// same browser and profile, with the same active tab and at the same place.
struct SavedWindow {
    Uuid id = Uuid::random();  // never changes, also not when the window is updated
    std::string name;
    std::string browser;  // bundle identifier
    std::optional<std::string> profileDirectory;
    std::optional<std::string> profileName;
    std::vector<SavedTab> tabs;
    std::int64_t activeIndex = 0;  // into `tabs`
    // As the browser sources report frames: origin at the top-left of the first screen, y down.
    std::optional<Rect> frame;
    double savedAt = 0;  // wall-clock seconds since 1970
    std::optional<std::string> linkedWindow;  // window key ("<bundle id>|<window id>") of the open window
    std::optional<std::int32_t> linkedPID;    // the browser's process when the link was made

    // A new saved window of an open window, with a fresh id, saved at `now`, linked to nothing.
    static SavedWindow from(const BrowserWindow& window, std::optional<Rect> frame, double now);

    // "3 tabs", localized with plural forms.
    std::string count() const;
    std::vector<std::string> urls() const;

    // "just now" under a minute (also for a time after `now`), else the relative date in words.
    static std::string age(double savedAt, double now);

    // Whether a window may be opened at this frame: both sides over 100 points, and all of it within one
    // present screen grown by 8 points on each side (browsers keep windows a little past the edges).
    static bool fits(std::optional<Rect> frame);
    // The same against the given screens, in the system's order (the first has the menu bar).
    static bool fits(std::optional<Rect> frame, std::span<const Screen> screens);

    bool operator==(const SavedWindow&) const = default;
};

}  // namespace norvale

template <>
struct std::hash<norvale::SavedWindow> {
    std::size_t operator()(const norvale::SavedWindow& window) const noexcept;
};
