#pragma once

#include "Platform/Geometry.h"
#include "System/AXWindow.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// Browsers describe their windows in their own terms (an identifier, perhaps a frame, the title of the
// selected tab); raising a window and reading its true frame go through the accessibility tree, which
// knows only elements with a title, a position and a size. These two operations bridge the two. Neither
// reports an error: a failure shows as a shorter list or a missing pairing. Both may run on any thread.
namespace norvale::WindowTitles {

// A window as a browser lists it. `frame` is in the tree's coordinates, the zero rectangle when the
// browser doesn't tell; `activeTitle` is the selected tab's title, "" when unknown.
struct ListedWindow {
    std::int64_t id = 0;
    Rect frame;
    std::string activeTitle;

    bool operator==(const ListedWindow&) const = default;
};

// The accessibility windows of a process in the order the app gives them, every one of them whatever its
// role or state. Empty without accessibility trust (no prompt is shown) and when the app doesn't answer
// within `timeout` seconds.
std::vector<AXWindow> windows(int pid, float timeout);

// Pairs each listed window with at most one accessibility window, one to one, by frame and by title.
std::map<std::int64_t, AXWindow> match(const std::vector<ListedWindow>& listed, const std::vector<AXWindow>& with);

// Whether `text` begins with `head`, character by character under canonical equivalence, so a head never
// ends inside a character of the text.
bool beginsWith(std::string_view text, std::string_view head);

}  // namespace norvale::WindowTitles
