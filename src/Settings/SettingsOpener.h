#pragma once

// The one settings window: built the first time it is asked for, on the section asked for, and afterwards
// only brought forward again, moved to another section when one is given. Closing the window only hides
// it, so its section, history and search text last until the program ends.

#include "Platform/Geometry.h"
#include "Platform/Screens.h"
#include "Settings/SettingsSection.h"

#include <optional>
#include <vector>

namespace norvale {

class OwnWindow;

class SettingsOpener {
public:
    // Carries a section (`SettingsSection`, as the notification's object) to an open settings window.
    static constexpr const char* showSettingsSection = "Norvale.showSettingsSection";

    // Without a section a new window starts on General and an open one keeps the section it shows.
    // Main thread only.
    static void open(std::optional<SettingsSection> section = std::nullopt);

    // The settings window, none until the first opening.
    static OwnWindow* window();

    // A restored frame's content size made fit: 940 wide and at least 640 high; none when it fits.
    static std::optional<Size> corrected(Size content);
    // The frame the window takes from the one saved: its size corrected as above, its top-left corner
    // kept, and taken only when it then lies wholly on one of the screens. None otherwise: a frame off
    // every screen (another display's, or numbers from a hand edit) would open the window where nobody
    // can reach it, at every start, so the window opens centred instead.
    static std::optional<Rect> restoredFrame(const Rect& saved, const std::vector<Screen>& screens);
};

}  // namespace norvale
