#include "Model/AppWindow.h"

#include <fmt/format.h>

namespace norvale {

std::string AppWindow::id() const {
    std::string app = bundleID ? *bundleID : std::to_string(pid);
    if (windowID) return fmt::format("app|{}|{}", app, *windowID);
    return fmt::format("app|{}|i{}", app, index);
}

}  // namespace norvale
