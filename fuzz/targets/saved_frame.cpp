// The settings window's saved frame ("NSWindow Frame Settings" in the program's defaults), read as the
// window reads it when it is built: the text parsed, then the frame corrected and taken only when it lies
// on one of the Mac's screens. The input is the saved text, then after a NUL the screens, one frame a
// line in the same form (none gives one screen of 1440 by 900). A frame taken must lie on a screen and
// keep the window's fixed width, and what the window then saves must read back as the same frame.

#include "FuzzSupport.h"
#include "Platform/Qt/QtWindow.h"
#include "Settings/SettingsOpener.h"

#include <cmath>

using namespace norvale;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto parts = fuzz::fields(fuzz::text(data, size), 2);
    std::vector<Screen> screens;
    for (std::string_view rest = parts[1]; !rest.empty();) {
        auto lineEnd = rest.find('\n');
        if (auto frame = QtWindow::parseFrameText(rest.substr(0, lineEnd))) screens.push_back(Screen{*frame, *frame, 1});
        rest.remove_prefix(lineEnd == std::string_view::npos ? rest.size() : lineEnd + 1);
    }
    if (screens.empty()) screens.push_back(Screen{{{0, 0}, {1440, 900}}, {{0, 0}, {1440, 875}}, 2});

    auto saved = QtWindow::parseFrameText(parts[0]);
    if (!saved) return 0;
    fuzz::require(saved->size.width > 0 && saved->size.height > 0, "a saved frame has a size");
    auto taken = SettingsOpener::restoredFrame(*saved, screens);
    if (!taken) return 0;
    fuzz::require(taken->size.width == 940 && taken->size.height >= 640, "a frame taken has the window's size");
    fuzz::require(std::ranges::any_of(screens, [&](const Screen& screen) {
                      return taken->minX() >= screen.frame.minX() && taken->maxX() <= screen.frame.maxX() &&
                             taken->minY() >= screen.frame.minY() && taken->maxY() <= screen.frame.maxY();
                  }),
                  "a frame taken lies on a screen");
    // The window saves its frame in whole points; that text must be taken again at the next start.
    auto again = QtWindow::parseFrameText(QtWindow::frameText(*taken));
    fuzz::require(again.has_value(), "the frame the window saves reads back");
    fuzz::require(std::abs(again->origin.x - taken->origin.x) <= 0.5 && std::abs(again->origin.y - taken->origin.y) <= 0.5,
                  "the frame the window saves reads back where it was");
    return 0;
}
