#pragma once

// A normal window of the program (settings, welcome): a title, a minimum content size, and a frame kept
// between runs under an autosave name in the program's defaults, as the system keeps a window's frame.
// Closing it, from the window system or with Command-W, only hides it, so the window and its state live on
// until it is shown again; it never ends the program. Centring places it on the main screen of the
// program's screens, as the system centres a window.

#include "Foundation/Settings.h"
#include "Platform/Geometry.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace norvale {

class QtWindow : public QWidget {
    Q_OBJECT
public:
    QtWindow(const std::string& title, Size contentSize, Size minimumSize, QWidget* parent = nullptr);

    // The view inside, pinned to the edges.
    void setContentView(QWidget* view);
    QWidget* contentView() const { return content; }

    Rect frame() const;
    void setFrame(const Rect& frame);
    void center();
    void makeKeyAndOrderFront();

    // What the window's owner makes of a frame saved under its autosave name: the frame to take, or none
    // to keep the one the window has.
    using Restore = std::function<std::optional<Rect>(const Rect& saved)>;

    // Offers the frame saved under `name`, when one parses, to `restore` and takes what it gives; then
    // saves the frame the window has, and each later move and resize.
    void setFrameAutosaveName(std::string name, const Restore& restore);

    // The stored form of a frame: "x y width height" in the program's coordinates, and back. A text that
    // is not four numbers with a positive size gives nothing, and so does one with a number no window
    // geometry holds (beyond Qt's largest widget size), which would overflow on the way to the screen.
    static std::string frameText(const Rect& frame);
    static std::optional<Rect> parseFrameText(std::string_view text);
    static std::string defaultsKey(const std::string& name) { return settings::windowFrame.key + name; }

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void saveFrame() const;

    QWidget* content = nullptr;
    std::string autosaveName;
};

}  // namespace norvale
