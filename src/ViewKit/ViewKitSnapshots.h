#pragma once

namespace norvale {

class SnapshotRegistry;

// Registers the shared views (theme, key caps, glass, scrollers, settings blocks) for the snapshot
// command, one name each: "KeyCap", "KeyCaps", "GlassView", "ThinScroller", "OverlayScrollers",
// "IconBadge", "SidebarRow", "PillStyle", "StateChip", "InlineKeys", "ShortcutLine", "BrandLink", "Theme".
void registerViewKitSnapshots(SnapshotRegistry& registry);

}  // namespace norvale
