#pragma once

// Making a window key (the one that takes the keyboard), the same on every platform Qt runs on.

class QWidget;

namespace norvale::QtKeyWindow {

// Asks the window system to activate the shown top-level window. Qt's offscreen platform keeps a window
// that was hidden as its focus window, so asking again changes nothing there; the window is then made
// the application's active window directly.
void make(QWidget& window);

}  // namespace norvale::QtKeyWindow
