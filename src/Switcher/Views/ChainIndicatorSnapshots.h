#pragma once

namespace norvale {

class SnapshotRegistry;

// Registers the chain indicator's strip for the snapshot command as "ChainIndicator": one stop, a short
// chain, a long one whose outer cells fade, and an app without an icon.
void registerChainIndicatorSnapshots(SnapshotRegistry& registry);

}  // namespace norvale
