#pragma once

// One line of the panel's result list as its view draws it: the row's item with its state, and what the
// row derives from the model and the stores at the moment it is drawn (its secondary text, browser,
// profile, whether it is pinned or asleep, its icon). The view (Panel/Views/RowView) only lays out what
// this says.
//
// Two rows are compared before one is drawn again, so that a keystroke redraws only the rows that
// changed. The tests run cheapest first: the stored values (ids, addresses, flags, lit positions, the
// tab's profile, private flag and account), then the texts that have to be worked out (title, and the
// host text only for window and saved-window rows, whose host text is a count that changes), then the
// browser label, and last whether a pinned window is asleep, which walks the pin store and the index.

#include "Browsers/Favicons.h"
#include "Model/InstalledApps.h"
#include "Model/PinStore.h"
#include "Panel/PanelModel.h"
#include "Panel/RowIcon.h"

#include <optional>
#include <string>

namespace norvale {

struct Row {
    PanelModel* model = nullptr;
    PanelModel::Item item;
    bool isSelected = false;
    bool isMenuTarget = false;
    bool isDuplicate = false;
    std::optional<PanelModel::RowHits> hits;
    Favicons* favicons = nullptr;
    PinStore* pins = nullptr;
    InstalledApps* installed = nullptr;

    // A pinned window that no live window stands for now.
    bool isAsleep() const;
    // A pin row; a window row whose window is pinned; a row whose tab is pinned.
    bool isPinned() const;
    // The secondary text beside the title.
    std::string detail() const;
    std::optional<BrowserKind> browser() const;
    std::optional<Profile> profile() const;
    // The name the browser label shows; none for rows that show no label.
    std::optional<std::string> labelName() const;
    // The pin row's slot, 1 to 9, while its pin is still in the store.
    std::optional<int> slot() const;

    // The placeholder tab of a saved window's tab row, for its favicon.
    std::optional<BrowserTab> standIn() const;
    // The live browser-window or app-window row a pinned window matches now.
    std::optional<PanelModel::Item> pinnedWindow() const;
    // What goes into the row's square. Reads the favicon cell under observation, so a favicon that
    // arrives later redraws the row.
    RowIcon icon(const std::optional<BrowserTab>& tab) const;

    bool operator==(const Row& other) const;

private:
    // The store's version of the pin row's pin, else the row's own copy.
    std::optional<Pin> currentPin() const;
};

}  // namespace norvale
