#pragma once

// The window class of the settings window and the welcome window: the host's normal window, with
// nothing of its own. It lives and dies on the main thread, as every widget does.

#include "Platform/Qt/QtWindow.h"

namespace norvale {

class OwnWindow : public QtWindow {
public:
    using QtWindow::QtWindow;
};

}  // namespace norvale
