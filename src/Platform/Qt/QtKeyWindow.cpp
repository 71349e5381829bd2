/*
 * Activates a window by request, then directly if it has focus but still isn't active.
 */
#include "Platform/Qt/QtKeyWindow.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

namespace norvale::QtKeyWindow {

// Stops after the first request when the widget has no native window yet.
void make(QWidget& window) {
    window.activateWindow();
    QWindow* handle = window.windowHandle();
    if (!handle) return;
    handle->requestActivate();
    if (!window.isActiveWindow() && QGuiApplication::focusWindow() == handle) QApplication::setActiveWindow(&window);
}

}  // namespace norvale::QtKeyWindow
