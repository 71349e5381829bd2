#pragma once

#include "Platform/Accessibility.h"
#include "Runtime/SerialQueue.h"
#include "Runtime/Task.h"
#include "System/WindowTitles.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>

// Brings a given window of a given process to the front, and tells which window of a process has the
// focus. Three mechanisms are combined, each used only where the system has it: the window server's
// private front-process call, which brings one exact window forward; the accessibility tree, which makes
// the app frontmost, un-minimises the window, makes it main and raises it; and cooperative activation,
// which hands activation from this program to the app.
namespace norvale::WindowFocus {

// The app's focused window.
struct Focused {
    AXElement element;
    // The window server's number of the window; absent when the system can't tell it.
    std::optional<std::uint32_t> windowID;
    // "" when the window has no title.
    std::string title;

    bool operator==(const Focused&) const = default;
};

// The "Raise" queue. Every accessibility raise of the program runs on it, this one's and the browser
// sources' alike, so raises happen one at a time in the order they were asked for and a hung app blocks
// only this queue, never the main loop.
SerialQueue& queue();

// Arranges the window on the raise queue while the caller waits, then, back on the main loop, hands
// activation to the app. Never fails: a step that fails (an app that quit, a window that closed, a
// time-out) leaves the later steps to run. Without `element` the app is only brought forward.
Task<void> focus(int pid, std::optional<std::uint32_t> windowID, std::optional<AXElement> element);

// Raises the app's window that pairs with `listed` (by id, frame and active tab's title) above other apps'
// windows, on the raise queue, and returns at once. Nothing happens when no window pairs, and nothing is
// reported back.
void raiseListed(int pid, WindowTitles::ListedWindow listed);

// The app's focused window, else its main window; absent without accessibility trust (nothing is asked
// then) or when the app has neither.
std::optional<Focused> focusedWindow(int pid);

// The numbers of every window the window server lists, on screen or not (minimised windows and windows
// on other spaces included). Empty when the server gives no list.
std::set<std::uint32_t> liveWindowIDs();

// The window server's number of a window element, through the private accessibility call; absent when the
// call is missing, fails or gives 0.
std::optional<std::uint32_t> windowNumber(AXElement window);

}  // namespace norvale::WindowFocus
