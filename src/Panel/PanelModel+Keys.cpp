// The panel's keyboard: every key-down event aimed at the panel comes here before the focused field sees
// it. The tables of what each key means in each state are `PanelKeys`; this carries the commands out.

#include "Panel/PanelKeys.h"
#include "Panel/PanelModel.h"
#include "Panel/RowRunner.h"

#include <algorithm>

namespace norvale {

bool PanelModel::handle(const Event& event) {
    using State = PanelKeys::State;
    using Command = PanelKeys::Command;
    const std::uint64_t modifiers = PanelKeys::relevant(event.modifierFlags);

    State state = State::normal;
    if (isRenaming()) {
        state = State::renaming;
    } else if (cycling()) {
        state = State::cycling;
    } else if (destinations()) {
        return handlePicker(event, modifiers);
    } else if (actionsOpen()) {
        // The menu's own keys first; what it leaves goes through the normal table.
        if (handleMenu(event, modifiers, [this](const Item& row) { return actions(row); })) return true;
    }

    std::optional<PanelKeys::Row> row = PanelKeys::decide(state, event.keyCode, modifiers);
    if (!row) return PanelKeys::swallowsOthers(state);
    switch (row->command) {
    case Command::commitRename: commitRename(); return true;
    case Command::cancelRename: cancelRename(); return true;
    case Command::confirm: confirm(); return true;
    case Command::hide: onDone(); return true;
    case Command::step: step(row->delta); return true;
    case Command::cycleAccount: cycleAccount(row->delta); return true;
    case Command::toggleActions: toggleActions(); return true;
    case Command::move: move(row->delta); return true;
    case Command::nextAccount: nextAccount(); return true;
    case Command::escape:
        if (query().empty()) {
            onDone();
        } else {
            setQuery("");
        }
        return true;
    case Command::togglePin:
        if (std::optional<Item> selectedRow = selected()) togglePin(*selectedRow);
        return true;
    case Command::nextMode: {
        auto at = std::ranges::find(kModes, mode());
        auto next = at == kModes.end() || at + 1 == kModes.end() ? kModes.begin() : at + 1;
        setMode(*next);
        return true;
    }
    case Command::undoDelete: undoDelete(); return true;
    case Command::copy:
        if (std::optional<Item> selectedRow = selected()) {
            if (std::optional<std::string> address = selectedRow->url()) {
                runner().copyLink(*address);
            } else if (const auto* savedWindow = selectedRow->as<SavedWindow>()) {
                runner().copyLinks(*savedWindow);
            }
        }
        return true;
    case Command::closeDuplicates: closeDuplicates(); return true;
    case Command::closeTab:
        if (std::optional<Item> selectedRow = selected()) {
            if (std::optional<BrowserTab> tab = selectedRow->tab()) {
                std::shared_ptr<BrowserSource> source = store.source(tab->browser);
                if (source && source->capabilities().contains(Capabilities::closeTab)) runner().close(*tab);
            }
        }
        return true;
    case Command::reopenClosed: reopenClosed(); return true;
    // Left and Right open and close a saved window's tabs; on any other row they move the caret in the
    // search field.
    case Command::collapse: {
        std::optional<Item> selectedRow = selected();
        const auto* savedWindow = selectedRow ? selectedRow->as<SavedWindow>() : nullptr;
        if (!savedWindow || !expanded().contains(savedWindow->id)) return false;
        expand(*savedWindow, false);
        return true;
    }
    case Command::expand: {
        std::optional<Item> selectedRow = selected();
        const auto* savedWindow = selectedRow ? selectedRow->as<SavedWindow>() : nullptr;
        if (!savedWindow) return false;
        expand(*savedWindow, true);
        return true;
    }
    case Command::movePin: movePin(row->delta); return true;
    // The picker's and the menu's commands never come from these tables.
    case Command::openThere:
    case Command::closePicker:
    case Command::movePicker:
    case Command::runLine:
    case Command::closeMenu:
    case Command::moveMenu: return true;
    }
    return false;
}

}  // namespace norvale
