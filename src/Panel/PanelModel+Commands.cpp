// What the action lines and the panel's keys change in the panel: pinning and moving pins (the
// selection follows a moved pin), reopening the last closed tab, renaming a saved window, undoing a
// delete, and marking what was saved during this showing. What they do outside the panel is the row
// runner's.

#include "Panel/PanelModel.h"

#include "Panel/RowRunner.h"

#include <algorithm>

namespace norvale {

void PanelModel::togglePin(const Item& row) {
    row.visit(
        [&](const OneOf<Place, BrowserTab> auto&) {
            if (std::optional<BrowserTab> tab = row.tab()) pins.toggle(*tab);
        },
        [this](const Item::PinRow& pinned) { pins.remove(pinned.pin); },
        [&](const OneOf<BrowserWindow, AppWindow> auto&) {
            std::optional<RowRunner::WindowPin> payload = runner().pinnedWindow(row);
            if (!payload) return;
            if (!pins.toggleWindow(std::move(payload->window), std::move(payload->title), std::move(payload->app),
                                   std::move(payload->profile))) {
                beep();
            }
            invalidate();
        },
        [](const OneOf<Account, ClosedTab, Typed, SavedWindow, Item::SavedTabRow, Item::UndoRow, Item::ShowAllSaved,
                       RunningApp, Item::ShowAllWindows, InstalledApp> auto&) {});
}

void PanelModel::movePin(std::int64_t step) {
    std::optional<Item> row = selected();
    if (!row) return;
    if (const auto* pinned = row->as<Item::PinRow>()) movePin(pinned->pin, step);
}

void PanelModel::movePin(const Pin& given, std::int64_t step) {
    // The caller's pin may be the store's own, which the move replaces.
    const Pin pin = given;
    std::optional<Item> row = selected();
    pins.move(pin, step);
    // The selection follows the moved pin, so that a held key moves it on and on.
    if (!row || row->id() != "pin|" + pin.id.text()) return;
    version();
    const auto& items = current().items;
    auto found = std::ranges::find(items, row->id(), &Item::id);
    if (found != items.end()) setSelection(found - items.begin());
}

void PanelModel::reopenClosed() {
    if (std::optional<Item> row = selected()) {
        if (const auto* entry = row->as<ClosedTab>()) {
            onDone();
            runner().reopen(*entry);
            return;
        }
    }
    if (closed.entries().empty()) return;
    ClosedTab newest = closed.entries().front();
    onDone();
    runner().reopen(newest);
}

void PanelModel::beginRename(const SavedWindow& savedWindow) {
    renamingField.set(savedWindow);
    renameTextField.set(savedWindow.name);
    setActionsOpen(false);
}

void PanelModel::commitRename() {
    if (!renamingField.peek()) return;
    SavedWindow savedWindow = *renamingField.peek();
    // A name the file refused is not kept: the store keeps the name it has on disk, and the row shows it.
    if (!saved.rename(savedWindow, renameTextField.peek())) beep();
    renamingField.set(std::nullopt);
    invalidate();
    focusTokenField.force(focusTokenField.peek() + 1);
}

void PanelModel::cancelRename() {
    renamingField.set(std::nullopt);
    focusTokenField.force(focusTokenField.peek() + 1);
}

void PanelModel::undoDelete() {
    auto restored = saved.undo();
    if (!restored || !*restored) return;
    std::string id = "saved|" + (*restored)->id.text();
    version();
    const auto& items = current().items;
    auto found = std::ranges::find(items, id, &Item::id);
    if (found != items.end()) setSelection(found - items.begin());
}

void PanelModel::markSaved(const BrowserWindow& window, const Uuid& savedID) {
    std::set<std::string> marks = justSavedField.peek();
    marks.insert(window.id());
    marks.insert(savedID.text());
    justSavedField.set(std::move(marks));
    invalidate();
}

}  // namespace norvale
