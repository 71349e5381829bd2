/*
 * Answers screen and pointer queries by reading the simulated desktop's state afresh on each call,
 * through `desktop.access()`, and keeps no copy of its own.
 */
#include "Platform/Sim/SimScreens.h"

#include "Platform/Sim/SimDesktop+State.h"

namespace norvale::sim {

std::vector<Screen> SimScreens::screens() const { return desktop.access()->screens.screens; }
std::optional<Screen> SimScreens::mainScreen() const { return desktop.access()->screens.main(); }
Point SimScreens::pointerLocation() const { return desktop.access()->screens.pointer; }
bool SimScreens::reduceMotion() const { return desktop.access()->screens.reduceMotion; }

}  // namespace norvale::sim
