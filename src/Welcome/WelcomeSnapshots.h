#pragma once

#include "Welcome/WelcomeServices.h"

#include <functional>

namespace norvale {

class SnapshotRegistry;

// Registers the welcome for the snapshot command: each step as the window shows it ("Welcome.meet",
// "Welcome.accessibility", "Welcome.browsers", "Welcome.shortcut", "Welcome.windows", "Welcome.menuBar")
// and its drawn pictures in their states ("WelcomePictures"). `services` gives the stores the steps
// read; they must outlive the views drawn.
void registerWelcomeSnapshots(SnapshotRegistry& registry, std::function<WelcomeServices()> services);

}  // namespace norvale
