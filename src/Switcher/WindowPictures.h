#pragma once

// The pictures of windows that the window switcher shows, and whether pictures may be taken at all (the
// screen-capture permission as the program sees it).

#include <functional>

namespace norvale {

class WindowPictures {
public:
    static WindowPictures& shared();
    WindowPictures();
    WindowPictures(const WindowPictures&) = delete;
    WindowPictures& operator=(const WindowPictures&) = delete;

    // Whether pictures may be taken. By default false in a check run, else the system's screen-capture
    // preflight, which never asks the user; settable so that another answer can stand in.
    std::function<bool()> allowed;
};

}  // namespace norvale
