#pragma once

// The desktop's state in its parts, and the steps that cross them. Reached only with the desktop's mutex
// held (`SimDesktop::access`).

#include "Platform/Sim/DesktopAccessibility.h"
#include "Platform/Sim/DesktopApps.h"
#include "Platform/Sim/DesktopInput.h"
#include "Platform/Sim/DesktopRecord.h"
#include "Platform/Sim/DesktopScreens.h"
#include "Platform/Sim/SimDesktop.h"

#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace norvale::sim {

struct SimDesktop::State {
    DesktopScreens screens;
    DesktopApps apps;
    DesktopAccessibility accessibility;
    DesktopInput input;
    DesktopRecord record;

    // Moves the app in front and tells whoever listens; false when it does not run.
    bool activate(int pid);
    // The program's own activation, as its application object asks for it.
    void activateSelf(bool ignoringOtherApps);
    // The next app to take the front when `leaving` stops being in front.
    void passFrontmostOn(int leaving);
    void removeApp(int pid);
    // Posts focus and main-window changes for every app whose main window moved since the last call.
    void refreshFocus();
    void selectTab(Window& window, int index);
    void closeTab(Window& window, int index);
    void closeWindow(std::uint32_t number);
    void raise(std::uint32_t number);
    int launch(const Bundle& bundle);
    // Opening as the workspace does it, each request recorded: the app at a path (launched, or brought
    // forward when `activates`), addresses in an app, an address in the app that handles its scheme.
    std::expected<int, OpenError> openApplication(std::string_view path, const OpenConfiguration& configuration);
    std::expected<int, OpenError> openURLs(const std::vector<std::string>& urls, std::string_view applicationPath,
                                           const OpenConfiguration& configuration);
    std::expected<int, OpenError> openURL(std::string_view url);

private:
    std::expected<int, OpenError> open(const std::vector<std::string>& urls, std::string_view applicationPath,
                                       const OpenConfiguration& configuration);
};

}  // namespace norvale::sim
