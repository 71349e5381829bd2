/*
 * Builds the look of the running program from closures that ask for icons and the motion setting
 * at each call, and makes colours that hold a light and a dark value until a view picks one.
 */
#include "Switcher/Views/SwitcherLook.h"

#include "Browsers/BrowserIcons.h"
#include "Model/AppIcons.h"
#include "Model/AppWindow.h"
#include "Tab/BrowserWindow.h"
#include "Platform/Platform.h"
#include "Platform/Screens.h"

namespace norvale {

SwitcherLook SwitcherLook::system() {
    return {
        .icon = [](const PanelModel::Item& item) {
            return item.visit(
                [](const AppWindow& window) {
                    if (auto found = AppIcons::icon(window.pid)) return found;
                    return AppIcons::icon(window.bundleID);
                },
                [](const BrowserWindow& window) { return BrowserIcons::shared().icon(window.browser); },
                [](const WindowlessRow auto&) { return std::optional<Image>(); });
        },
        .reduceMotion = [] { return platform::screens().reduceMotion(); },
    };
}

Color SwitcherLook::primary(double opacity) {
    // Each half is resolved for its own appearance first: light for black, dark for white.
    return Color(Color::black(opacity).resolved(false), Color::white(opacity).resolved(true));
}

Color SwitcherLook::faint() { return Color(Color::black(0.42).resolved(false), Color::white(0.4).resolved(true)); }

}  // namespace norvale
