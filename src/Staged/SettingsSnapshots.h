#pragma once

namespace norvale {

class SnapshotRegistry;

// Registers the settings window on each of its pages for the snapshot command: "Settings-general",
// "Settings-browsers", "Settings-shortcuts", "Settings-pins", "Settings-permissions", "Settings-about",
// and "Settings-search" with a search typed. Each is drawn against a small simulated Mac of its own,
// with browsers, running apps and pins to show.
void registerSettingsSnapshots(SnapshotRegistry& registry);

}  // namespace norvale
