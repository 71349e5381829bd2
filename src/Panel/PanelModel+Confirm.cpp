// Running the chosen row from the panel: the rows that change the panel itself, every other one handed
// to the row runner once the panel is hidden; and the hint for Return over a row.

#include "Panel/PanelModel.h"

#include "Panel/RowRunner.h"
#include "Runtime/Localized.h"

#include <utility>

namespace norvale {

// A given row wins over the selection; with neither, nothing happens. The visit answers whether
// the row was handled inside the panel: true ends here with the panel still open, false lets the
// row go on to the runner.
void PanelModel::confirm(std::optional<Item> row) {
    if (!row) row = selected();
    if (!row) return;
    // These change the panel itself, which stays open.
    bool changedPanel = row->visit(
        [this](const Item::UndoRow&) {
            undoDelete();
            return true;
        },
        [this](const Item::ShowAllWindows&) {
            // The flag is set only when it is still off, but the rows are invalidated either way.
            if (!showsAllWindowsField.peek()) setShowsAllWindows(true);
            invalidate();
            return true;
        },
        [this](const Item::ShowAllSaved&) {
            setMode(Mode::saved);
            return true;
        },
        [](const OneOf<Place, Item::PinRow, BrowserTab, Account, ClosedTab, Typed, BrowserWindow, SavedWindow,
                       Item::SavedTabRow, AppWindow, RunningApp, InstalledApp> auto&) { return false; });
    if (changedPanel) return;
    // The row is already held in a local by now, so whatever hiding the panel does to the
    // selection can't change which row runs.
    onDone();
    spawn(runner().run(std::move(*row)));
}

// Unlike confirm, this neither reads the selection nor calls onDone: the pin goes straight to the
// runner.
void PanelModel::open(const Pin& pin) { runner().open(pin); }

// Gathers the panel's state for the overload below, which picks the words from its arguments
// alone.
std::string PanelModel::primaryLabel() {
    // A picker with an empty list still counts as choosing, since only the presence of the list is
    // tested.
    bool choosing = destinations().has_value();
    std::optional<Item> row = selected();
    bool open = false;
    // Whether something is open is looked up only for accounts and saved windows, and not while
    // choosing, when the label ignores the row.
    if (row && !choosing) {
        open = row->visit([this](const Account& account) { return hasWindow(account); },
                          [this](const SavedWindow& savedWindow) { return isOpen(savedWindow); },
                          [](const OneOf<Place, Item::PinRow, BrowserTab, ClosedTab, Typed, BrowserWindow,
                                         Item::SavedTabRow, Item::UndoRow, Item::ShowAllSaved, AppWindow, RunningApp,
                                         Item::ShowAllWindows, InstalledApp> auto&) { return false; });
    }
    return primaryLabel(row, choosing, open);
}

// Choosing outranks the row, and a missing row reads "Jump". The open flag matters to two kinds
// only: an account turns from "Open a window" to "Bring forward", a saved window from "Reopen" to
// "Show".
std::string PanelModel::primaryLabel(const std::optional<Item>& row, bool choosing, bool open) {
    const std::string jump = tr("Jump", "Bar hint for ↩: switches to the tab");
    const std::string opens = tr("Open", "Bar hint for ↩: opens the page");
    const std::string show = tr("Show", "Bar hint for ↩: brings the window forward");
    const std::string reopen = tr("Reopen", "Bar hint for ↩: opens a closed tab or saved window again");
    const std::string bring = tr("Bring forward", "Bar hint for ↩: brings the account's window forward");

    if (choosing) return tr("Open there", "Bar hint for ↩ while choosing an account");
    if (!row) return jump;
    return row->visit(
        [&](const OneOf<Place, BrowserTab> auto&) { return jump; },
        [&](const Item::PinRow& pinned) { return pinned.tab ? jump : opens; },
        [&](const Account&) {
            return open ? bring : tr("Open a window", "Bar hint for ↩: opens a window in the account");
        },
        [&](const ClosedTab&) { return reopen; },
        [&](const Typed& typed) {
            return typed.intent.kind == TypedQuery::Intent::Kind::search
                       ? tr("Search", "Bar hint for ↩: looks the words up")
                       : opens;
        },
        [&](const OneOf<BrowserWindow, AppWindow> auto&) { return show; },
        [&](const SavedWindow&) { return open ? show : reopen; },
        [&](const OneOf<Item::SavedTabRow, InstalledApp> auto&) { return opens; },
        [](const Item::UndoRow&) { return tr("Undo", "A row: puts back what was deleted or overwritten"); },
        [](const OneOf<Item::ShowAllSaved, Item::ShowAllWindows> auto&) {
            return tr("Show all", "Bar hint for ↩: lists every saved window");
        },
        [&](const RunningApp&) { return bring; });
}

bool PanelModel::isAwake(const Pin& given) {
    // The caller's copy may be out of date, so the pin is looked up again by id; the copy serves
    // only when that finds none.
    Pin pin = pins.current(given.id).value_or(given);
    // A pin without a window counts as awake. One with a window needs a key that windowItem still
    // finds: no key, or a key without a match, gives false.
    if (!pin.window) return true;
    if (!pin.window->key) return false;
    return windowItem(*pin.window->key).has_value();
}

}  // namespace norvale
