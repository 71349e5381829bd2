#pragma once

namespace norvale {

class SnapshotRegistry;

// Registers the welcome for the snapshot command, drawn over the scene given (else the built-in one):
// each of its steps ("Welcome.meet", "Welcome.accessibility", "Welcome.browsers", "Welcome.shortcut",
// "Welcome.windows", "Welcome.menuBar") and its pictures ("WelcomePictures"), with the process's stores
// reading the scene's Mac as the program's do.
void registerStagedWelcomeSnapshots(SnapshotRegistry& registry);

}  // namespace norvale
