#include "Platform/Sim/SimScreens.h"

#include "Platform/Sim/SimDesktop.h"

namespace norvale::sim {

std::vector<Screen> SimScreens::screens() const { return desktop.screens(); }
std::optional<Screen> SimScreens::mainScreen() const { return desktop.mainScreen(); }
Point SimScreens::pointerLocation() const { return desktop.pointer(); }
bool SimScreens::reduceMotion() const { return desktop.reduceMotion(); }

}  // namespace norvale::sim
