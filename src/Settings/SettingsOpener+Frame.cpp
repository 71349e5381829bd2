// The settings window's restored frame: what the window makes of the frame saved under its autosave
// name. Decisions only, apart from the window, so that they are tested and fuzzed without one.

#include "Settings/SettingsOpener.h"

#include "Settings/SettingsView.h"

#include <algorithm>
#include <cmath>

namespace norvale {

std::optional<Size> SettingsOpener::corrected(Size content) {
    if (std::abs(content.width - SettingsView::width) <= 0.5 && content.height >= SettingsView::minimumHeight)
        return std::nullopt;
    return Size{double(SettingsView::width), std::max(double(SettingsView::minimumHeight), content.height)};
}

std::optional<Rect> SettingsOpener::restoredFrame(const Rect& saved, const std::vector<Screen>& screens) {
    Rect frame = saved;
    if (const auto size = corrected(saved.size)) {
        frame.origin.y = saved.maxY() - size->height;
        frame.size = *size;
    }
    const bool onScreen = std::ranges::any_of(screens, [&](const Screen& screen) {
        const Rect& area = screen.frame;
        return frame.minX() >= area.minX() && frame.maxX() <= area.maxX() && frame.minY() >= area.minY() &&
               frame.maxY() <= area.maxY();
    });
    if (!onScreen) return std::nullopt;
    return frame;
}

}  // namespace norvale
