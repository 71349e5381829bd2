// What the action lines and the panel's keys run: pinning and moving pins, reopening the last closed
// tab, renaming a saved window, undoing a delete, copying addresses, and the short tasks that save,
// update, show, reopen, open and close through the tab store. The tasks are started on the main loop
// and not awaited; each holds the model until it ends.

#include "Panel/PanelModel.h"

#include "Platform/Pasteboard.h"
#include "Platform/Platform.h"

#include <algorithm>

namespace norvale {

void PanelModel::togglePin(const Item& row) {
    switch (row.kind()) {
    case Item::Kind::place:
    case Item::Kind::tab:
        if (std::optional<BrowserTab> tab = row.tab()) pins.toggle(*tab);
        return;
    case Item::Kind::pin: pins.remove(row.as<Item::PinRow>()->pin); return;
    case Item::Kind::window:
    case Item::Kind::appWindow: {
        std::optional<WindowPin> payload = pinnedWindow(row);
        if (!payload) return;
        if (!pins.toggleWindow(std::move(payload->window), std::move(payload->title), std::move(payload->app),
                               std::move(payload->profile))) {
            beep();
        }
        invalidate();
        return;
    }
    default: return;
    }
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
            reopen(*entry);
            return;
        }
    }
    if (closed.entries().empty()) return;
    ClosedTab newest = closed.entries().front();
    onDone();
    reopen(newest);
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

void PanelModel::copyLinks(const SavedWindow& savedWindow) {
    std::string lines;
    for (std::size_t position = 0; position < savedWindow.tabs.size(); ++position) {
        if (position > 0) lines += '\n';
        lines += savedWindow.tabs[position].url;
    }
    copyLink(lines);
}

void PanelModel::copyLink(const std::string& address) {
    Pasteboard& pasteboard = platform::pasteboard();
    pasteboard.clearContents();
    pasteboard.setString(address);
}

namespace {

// Marks an open window and the saved window it went into as saved during this showing of the panel.
void markSaved(Observed<std::set<std::string>>& justSaved, const BrowserWindow& window, const Uuid& savedID) {
    std::set<std::string> marks = justSaved.peek();
    marks.insert(window.id());
    marks.insert(savedID.text());
    justSaved.set(std::move(marks));
}

}  // namespace

void PanelModel::save(const BrowserWindow& window) {
    spawn([](PanelModel& model, BrowserWindow window, std::shared_ptr<PanelModel>) -> Task<void> {
        auto saving = model.store.save(window);
        auto added = co_await std::move(saving);
        if (!added) co_return;
        markSaved(model.justSavedField, window, added->id);
        model.invalidate();
    }(*this, window, shared_from_this()));
}

void PanelModel::update(const SavedWindow& savedWindow, const BrowserWindow& window) {
    spawn([](PanelModel& model, SavedWindow savedWindow, BrowserWindow window, std::shared_ptr<PanelModel>) -> Task<void> {
        auto updating = model.store.update(savedWindow, window, true);
        auto updated = co_await std::move(updating);
        // An update that didn't happen must not read "saved just now".
        if (!updated) co_return;
        markSaved(model.justSavedField, window, savedWindow.id);
        model.invalidate();
    }(*this, savedWindow, window, shared_from_this()));
}

namespace {

// Closes a window that was just saved; the saved window lets go of it only once it is gone, so that a
// window that refused to close still stands for its saved window.
Task<void> closeSavedWindow(PanelModel& model, SavedWindow savedWindow, BrowserWindow window) {
    std::shared_ptr<BrowserSource> source = model.store.source(window.browser);
    auto closing = model.store.closeSaved(window, std::move(source));
    auto closedWindow = co_await std::move(closing);
    if (!closedWindow) co_return;
    (void)model.saved.unlink(savedWindow);
}

}  // namespace

void PanelModel::saveAndClose(const BrowserWindow& window) {
    spawn([](PanelModel& model, BrowserWindow window, std::shared_ptr<PanelModel>) -> Task<void> {
        auto saving = model.store.save(window);
        auto added = co_await std::move(saving);
        if (!added) co_return;
        auto closing = closeSavedWindow(model, std::move(*added), std::move(window));
        co_await std::move(closing);
    }(*this, window, shared_from_this()));
}

void PanelModel::updateAndClose(const SavedWindow& savedWindow, const BrowserWindow& window) {
    spawn([](PanelModel& model, SavedWindow savedWindow, BrowserWindow window, std::shared_ptr<PanelModel>) -> Task<void> {
        auto updating = model.store.update(savedWindow, window, true);
        auto updated = co_await std::move(updating);
        if (!updated) co_return;
        auto closing = closeSavedWindow(model, std::move(savedWindow), std::move(window));
        co_await std::move(closing);
    }(*this, savedWindow, window, shared_from_this()));
}

void PanelModel::reopen(const SavedWindow& savedWindow, std::optional<Profile> profile) {
    spawn([](PanelModel& model, SavedWindow savedWindow, std::optional<Profile> profile,
             std::shared_ptr<PanelModel>) -> Task<void> {
        auto reopening = model.store.reopen(std::move(savedWindow), std::move(profile));
        co_await std::move(reopening);
    }(*this, savedWindow, std::move(profile), shared_from_this()));
}

void PanelModel::open(const SavedTab& savedTab, const SavedWindow& savedWindow) {
    spawn([](PanelModel& model, SavedTab savedTab, SavedWindow savedWindow, std::shared_ptr<PanelModel>) -> Task<void> {
        auto opening = model.store.open(std::move(savedTab), std::move(savedWindow));
        co_await std::move(opening);
    }(*this, savedTab, savedWindow, shared_from_this()));
}

namespace {

Task<void> showIn(PanelModel& model, BrowserKind browser, std::int64_t windowID, std::shared_ptr<PanelModel>) {
    auto showing = model.store.show(std::move(browser), windowID);
    co_await std::move(showing);
}

}  // namespace

void PanelModel::show(const BrowserWindow& window) {
    spawn(showIn(*this, window.browser, window.windowID, shared_from_this()));
}

void PanelModel::showWindow(const BrowserTab& tab) { spawn(showIn(*this, tab.browser, tab.windowID, shared_from_this())); }

void PanelModel::reopen(const ClosedTab& entry) {
    spawn([](PanelModel& model, ClosedTab entry, std::shared_ptr<PanelModel>) -> Task<void> {
        auto reopening = model.store.reopen(std::move(entry));
        co_await std::move(reopening);
    }(*this, entry, shared_from_this()));
}

void PanelModel::close(const BrowserTab& tab) {
    spawn([](PanelModel& model, BrowserTab tab, std::shared_ptr<PanelModel>) -> Task<void> {
        auto closing = model.store.close(std::move(tab));
        co_await std::move(closing);
    }(*this, tab, shared_from_this()));
}

}  // namespace norvale
