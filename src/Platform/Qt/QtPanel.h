#pragma once

// A floating panel as the program's overlays use one: borderless, above normal windows, shown without
// taking activation from the app in front, able to become key (take the keyboard) but never main, and
// optionally moved by dragging its background. Frames are in the program's coordinates.
//
// Its view draws the whole panel: the material and everything on it. The panel is opaque, as the material
// is on a display without a compositor (plain X, offscreen), and its view gives it its shape (the glass's
// rounded corners) through the window's mask. Only a clear panel (the switcher's backdrops, its zoom) lets
// what lies beneath show where its view draws nothing. On X, where windows are opaque unless a compositor
// blends them, a clear panel stands on a picture of the screen beneath it, taken as it is ordered front.

#include "Platform/Geometry.h"

#include <QPixmap>
#include <QWidget>

#include <functional>
#include <string_view>
#include <vector>

namespace norvale {

class QtPanel : public QWidget {
    Q_OBJECT
public:
    struct Options {
        int level = 3;  // the system's window level: 3 floating, 25 above the menu bar
        bool hasShadow = true;
        bool movableByWindowBackground = false;
        bool ignoresMouseEvents = false;
        // A panel that never becomes key leaves the keyboard where it is, even when clicked.
        bool canBecomeKey = true;
        // Clear where its view draws nothing, instead of opaque.
        bool clear = false;
    };

    QtPanel(const Rect& contentRect, Options options, QWidget* parent = nullptr);
    ~QtPanel() override;

    // The view inside, pinned to the four edges; the panel never sizes itself to it.
    void setContentView(QWidget* view);
    QWidget* contentView() const { return content; }

    Rect frame() const;
    void setFrame(const Rect& frame);
    double alpha() const { return windowOpacity(); }
    void setAlpha(double alpha) { setWindowOpacity(alpha); }

    void orderFront();
    void makeKeyAndOrderFront();
    void orderOut();
    bool isKeyWindow() const { return isActiveWindow(); }

    // A child is kept above this panel and goes with it when it is ordered out.
    void addChildWindow(QtPanel* child);
    void removeChildWindow(QtPanel* child);
    const std::vector<QtPanel*>& childWindows() const { return children; }

    // Another window took the keyboard.
    std::function<void()> onResignKey;
    // A right click, or a click with Control held, anywhere in the panel (point in panel coordinates);
    // answering true keeps the click from the views.
    std::function<bool(QPoint)> onContextClick;

    bool eventFilter(QObject* watched, QEvent* event) override;

    // Whether a panel stands on a picture of the screen beneath it on the named Qt platform: a clear one on
    // X. Offscreen, the staged run's own picture of the screen blends the windows.
    static bool standsOnScreenBeneath(bool clear, std::string_view platform);

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Options panelOptions;
    // Made key since it was last ordered out; a panel only ordered front never takes the keyboard.
    bool madeKey = false;
    QWidget* content = nullptr;
    // The screen beneath, while shown, where the panel stands on it.
    QPixmap beneath;
    QtPanel* parentPanel = nullptr;
    std::vector<QtPanel*> children;
};

}  // namespace norvale
