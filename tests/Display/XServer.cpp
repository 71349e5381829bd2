/*
 * Runs Xvfb as a child process and speaks to it over one xcb connection. The constructor starts
 * the server, waits for its display number, connects and looks up the root window, in that order.
 * If a step fails it returns early and the connection stays null, which the public calls check
 * first and answer with an empty result. Replies from xcb belong to the caller and are freed here.
 */
#include "Display/XServer.h"

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <poll.h>
#include <unistd.h>

namespace norvale::testing {

namespace {

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    // The 0 lets the server create the atom when nobody has named it yet, so none comes back only
    // when the request fails.
    auto* reply = xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

// The display number the server writes once it listens, or none when it gives up first.
std::optional<std::string> readDisplay(int fd) {
    std::string number;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < until) {
        pollfd ready{fd, POLLIN, 0};
        // Waiting in slices of 200 ms brings the loop back to the deadline check even when nothing
        // arrives.
        if (::poll(&ready, 1, 200) <= 0) continue;
        char c = 0;
        // End of file comes once the last write end is closed. The constructor closes its own copy
        // before calling this, so a server that exits early ends the wait at once.
        if (::read(fd, &c, 1) != 1) return std::nullopt;
        if (c == '\n') return number;
        number += c;
    }
    return std::nullopt;
}

}  // namespace

XServer::XServer(QSize screen) : size(screen) {
    int pipe[2];
    if (::pipe(pipe) != 0) return;
    const std::string geometry = std::to_string(screen.width()) + "x" + std::to_string(screen.height()) + "x24";
    // Xvfb is told to write its number to descriptor 3, so the pipe's write end has to reach it as
    // that one. With -noreset it keeps its state when the last client leaves.
    server = std::make_unique<Child>(std::vector<std::string>{"Xvfb", "-displayfd", "3", "-screen", "0", geometry,
                                                               "-nolisten", "tcp", "-noreset"},
                                     Child::environment({}, {}), pipe[1], true);
    ::close(pipe[1]);
    const auto number = readDisplay(pipe[0]);
    ::close(pipe[0]);
    if (!number) return;
    name = ":" + *number;
    xcb_connection_t* made = xcb_connect(name.c_str(), nullptr);
    // xcb_connect returns an object even on failure, and that object must still be released.
    if (xcb_connection_has_error(made)) {
        xcb_disconnect(made);
        return;
    }
    connection = made;
    root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

XServer::~XServer() {
    // Runs before the members are destroyed, so the connection closes while the server's Child
    // still exists.
    if (connection) xcb_disconnect(connection);
}

std::vector<XServer::Window> XServer::windows() const {
    std::vector<Window> found;
    if (!connection) return found;
    // The tree lists the root's direct children from the bottom of the stack to the top. The
    // children array lies inside this reply, which therefore lives until the loop is done.
    auto* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
    if (!tree) return found;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        const xcb_window_t window = children[i];
        auto* attributes = xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr);
        // A window destroyed between two requests yields a null reply here or for its geometry,
        // and is left out.
        const bool shown = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        if (!shown) continue;
        auto* geometry = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
        if (!geometry) continue;
        Window entry{window, QRect(geometry->x, geometry->y, geometry->width, geometry->height), {}};
        std::free(geometry);
        // The length 256 counts 32-bit units, so at most 1024 bytes of title are read. The value
        // has no terminator, hence the explicit length below.
        auto* title = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
        if (title) {
            entry.name.assign(static_cast<const char*>(xcb_get_property_value(title)), std::size_t(xcb_get_property_value_length(title)));
            std::free(title);
        }
        found.push_back(std::move(entry));
    }
    std::free(tree);
    return found;
}

std::uint32_t XServer::focus() const {
    if (!connection) return 0;
    auto* reply = xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    // The server itself uses 0 for no focus and 1 for focus that follows the pointer, so not every
    // value is a window.
    const std::uint32_t window = reply ? reply->focus : 0;
    std::free(reply);
    return window;
}

QImage XServer::grab() const {
    if (!connection) return {};
    auto* reply = xcb_get_image_reply(connection,
                                      xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, 0, 0, std::uint16_t(size.width()),
                                                    std::uint16_t(size.height()), ~0u),
                                      nullptr);
    if (!reply) return {};
    // Stays null if the data is too short; 800 by 600 needs 1920000 bytes. The QImage made below
    // only wraps the reply's memory, so copy() must come before the free.
    QImage picture;
    // A 24-bit screen hands its pixels over as 32 bits each, blue first: Qt's RGB32 in memory.
    if (xcb_get_image_data_length(reply) >= size.width() * size.height() * 4)
        picture = QImage(xcb_get_image_data(reply), size.width(), size.height(), size.width() * 4, QImage::Format_RGB32).copy();
    std::free(reply);
    return picture;
}

void XServer::askToClose(std::uint32_t window) const {
    if (!connection) return;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom(connection, "WM_PROTOCOLS");
    message.data.data32[0] = atom(connection, "WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the message goes to the client that created the window.
    xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

}  // namespace norvale::testing
