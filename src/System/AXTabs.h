#pragma once

#include "Platform/Accessibility.h"
#include "System/AXWindow.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Works on the tab strip a browser shows, for browsers that can't be told by script to select or close a
// given tab: finds a tab's element in a window's tree by title and position, and presses its close
// button. Runs on the main loop; it sets no messaging time-out of its own, so each request waits as long
// as the window's elements allow. Nothing is reported beyond the result: an element that can't be read
// counts as having no children, no role and no label.
namespace norvale::AXTabs {

// What a tab is looked for to do. Switching to a neighbouring tab is harmless and a strip shows cut
// labels, so switching takes the loose pick; closing destroys the tab, so it takes a tab only when the
// pick is not in doubt.
enum class Purpose { switching, closing };

// The pick among the strip's labels, in strip order: the position of the wanted tab, or none.
//
// A label is a candidate when it begins with the wanted title (the full title in a wide strip) or, when
// not empty, the wanted title begins with it (a label cut short). A single candidate is the pick. Else a
// position counted from 1 among all tabs picks the tab there when it is a candidate. Else switching takes
// the first candidate, and closing takes none.
//
//   labels  "Inbox (3)"  "Docs"  "Inbox"     title "Inbox"   position 3 -> 3;  position 2 or none ->
//                                                            1 for switching, none for closing
std::optional<std::size_t> pick(const std::vector<std::string>& labels, std::string_view title,
                                std::optional<int> position, Purpose purpose);

// The window's tab elements in tree order: every radio button down to fourteen levels below the window,
// looked for inside other controls too but never inside web content.
std::vector<AXElement> tabs(const AXWindow& window);

// The element of the wanted tab, for switching to it.
std::optional<AXElement> find(std::string_view title, std::optional<int> index, const AXWindow& window);

// Presses the wanted tab's close button; true when the press succeeded. A tab is closed only when the
// pick is not in doubt.
bool close(std::string_view title, std::optional<int> index, const AXWindow& window);

}  // namespace norvale::AXTabs
