#pragma once

namespace norvale {

class SnapshotRegistry;

// Registers the shared views that need a desktop to show their states (the shortcut recorder, the
// settings search, browser icons, labels and setup rows) for the snapshot command: "HotkeyRecorder",
// "CompactSearch", "BrowserLabel", "BrowserRow". Each picture is drawn against a small simulated Mac of
// its own, made for it and gone with it.
void registerSharedViewSnapshots(SnapshotRegistry& registry);

}  // namespace norvale
