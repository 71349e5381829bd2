#pragma once

// An X server of the test's own: Xvfb with one screen, on a display number no other server holds (the
// server picks it itself), and a connection to it that lists its windows, grabs its screen and speaks
// to windows as a window manager would.

#include "Display/Child.h"

#include <QImage>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct xcb_connection_t;

namespace norvale::testing {

class XServer {
public:
    struct Window {
        std::uint32_t id = 0;
        QRect frame;  // on the screen, top-left origin
        std::string name;
    };

    explicit XServer(QSize screen);
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // The server is up and this side is connected.
    bool ready() const { return connection != nullptr; }
    // ":N"
    const std::string& display() const { return name; }

    // The windows on screen, back to front.
    std::vector<Window> windows() const;
    // The window that has the keyboard.
    std::uint32_t focus() const;
    // What the screen shows now.
    QImage grab() const;
    // Asks the window to close, as a window manager does when its close button is pressed.
    void askToClose(std::uint32_t window) const;

private:
    std::unique_ptr<Child> server;
    std::string name;
    xcb_connection_t* connection = nullptr;
    std::uint32_t root = 0;
    QSize size;
};

}  // namespace norvale::testing
