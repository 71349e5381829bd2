#pragma once

namespace norvale {

class SnapshotRegistry;

// Registers the search panel's views for the snapshot command, drawn from the scene given (else the
// built-in one) after the browsers were read: "SwitcherView" in each mode ("SwitcherView.all",
// ".bySite", ".byWindow", ".byApp", ".saved"), with a query ("SwitcherView.query"), with a query that
// finds no saved window ("SwitcherView.empty"), the account chips ("AccountChips") and the "Open in" list
// ("DestinationList").
void registerPanelSnapshots(SnapshotRegistry& registry);

}  // namespace norvale
