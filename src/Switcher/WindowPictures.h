#pragma once

// The pictures of windows that the window switcher shows, and the two answers other parts of the program
// ask of it: whether pictures may be taken at all (the screen-capture permission as the program sees it)
// and whether the program runs one of its staged check runs, in which it takes no pictures and asks for
// no permission.

#include <functional>
#include <span>
#include <string>

namespace norvale {

class WindowPictures {
public:
    static WindowPictures& shared();
    WindowPictures();
    WindowPictures(const WindowPictures&) = delete;
    WindowPictures& operator=(const WindowPictures&) = delete;

    // Whether the process was launched for a check run, worked out once from its launch arguments.
    static bool isCheckRun();
    // True when any argument begins with "-try", "-render", "-snapshot" or "-measure".
    static bool isCheckRun(std::span<const std::string> arguments);

    // Whether pictures may be taken. By default false in a check run, else the system's screen-capture
    // preflight, which never asks the user; settable so that another answer can stand in.
    std::function<bool()> allowed;
};

}  // namespace norvale
