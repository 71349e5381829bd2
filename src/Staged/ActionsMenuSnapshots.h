#pragma once

namespace norvale {

class SnapshotRegistry;

// Registers the panel's actions menu for the snapshot command as "ActionsMenuView": the menu of a saved
// window's row, with its groups, a submenu line and key caps, and the menu of a row with nothing to do.
// The rows come from a panel model over a small simulated Mac of its own, made for the picture.
void registerActionsMenuSnapshots(SnapshotRegistry& registry);

}  // namespace norvale
