#pragma once

namespace norvale {

class SnapshotRegistry;

// Registers the window switcher's views for the snapshot command: "WindowSwitcherView" (a grid of a few
// windows with pictures, stand-ins and a pin; a grid of many windows that scrolls; the line when nothing
// matches) and "SwitcherZoomView" (the large card over the dimmed grid). Made-up windows, icons and
// pictures stand in for a desktop.
void registerSwitcherSnapshots(SnapshotRegistry& registry);

}  // namespace norvale
