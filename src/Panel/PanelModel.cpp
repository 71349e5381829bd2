#include "Panel/PanelModel.h"

#include "Platform/Platform.h"
#include "Platform/Sound.h"
#include "Runtime/MainLoop.h"

#include <utility>

namespace norvale {

std::shared_ptr<PanelModel> PanelModel::make(Stores stores) {
    // The model's fields belong to the main thread, so their teardown does too.
    return std::shared_ptr<PanelModel>(new PanelModel(stores), [](PanelModel* model) {
        if (!MainLoop::isInstalled() || MainLoop::current().isLoopThread()) {
            delete model;
            return;
        }
        MainLoop::current().post([model] { delete model; });
    });
}

PanelModel::PanelModel(Stores stores)
    : beep([] { platform::sound().beep(); }), openApp(&PanelModel::openAppNamed), store(stores.store),
      pins(stores.pins), closed(stores.closed), saved(stores.saved), apps(stores.apps), history(stores.history),
      installed(stores.installed), profileAccess(stores.profileAccess), favicons(stores.favicons),
      measure(stores.measure) {}

PanelModel::~PanelModel() = default;

void PanelModel::setQuery(std::string text) {
    if (queryField.peek() == text) return;
    queryField.set(std::move(text));
    measure.keystroke(queryField.peek());
    invalidate();
    if (selectionField.peek() != 0) setSelection(0);
    if (actionsOpenField.peek()) setActionsOpen(false);
}

void PanelModel::setMode(Mode newMode) {
    modeField.set(newMode);
    invalidate();
    if (selectionField.peek() != 0) setSelection(0);
}

void PanelModel::setSelection(std::int64_t index) {
    selectionField.set(index);
    if (actionsOpenField.peek()) setActionsOpen(false);
}

void PanelModel::setAccount(std::optional<Account> chosen) {
    accountField.set(std::move(chosen));
    invalidate();
    if (selectionField.peek() != 0) setSelection(0);
}

void PanelModel::setActionsOpen(bool open) {
    bool changed = actionsOpenField.peek() != open;
    actionsOpenField.set(open);
    if (actionSelectionField.peek() != 0) actionSelectionField.set(0);
    if (changed) onActionsChanged(open);
}

void PanelModel::setCycling(bool on) {
    if (cyclingField.peek() == on) return;
    cyclingField.set(on);
    invalidate();
    setSelection(on ? -1 : 0);
}

void PanelModel::reset() {
    setQuery("");
    setMode(Mode::all);
    setSelection(0);
    setAccount(std::nullopt);
    setActionsOpen(false);
    if (destinationsField.peek()) destinationsField.set(std::nullopt);
    renamingField.set(std::nullopt);
    expandedField.set({});
    justSavedField.set({});
    setShowsAllWindows(false);
    setCycling(false);
    focusTokenField.force(focusTokenField.peek() + 1);
    invalidate();
}

void PanelModel::invalidate() {
    built.reset();
    builtTracking.reset();
    versionField.force(versionField.peek() + 1);
    refreshActiveAccount();
}

std::int64_t PanelModel::stepped(std::int64_t selection, std::int64_t delta, std::size_t count) {
    if (count == 0) return selection;
    auto rows = static_cast<std::int64_t>(count);
    if (selection < 0) return delta <= 0 ? rows - 1 : 0;
    return ((selection + delta) % rows + rows) % rows;
}

void PanelModel::step(std::int64_t delta) {
    version();
    std::size_t count = current().items.size();
    if (count == 0) return;
    setSelection(stepped(selectionField.peek(), delta, count));
}

std::optional<PanelModel::Item> PanelModel::selected() {
    version();
    const auto& items = current().items;
    std::int64_t index = selection();
    if (index < 0 || static_cast<std::size_t>(index) >= items.size()) return std::nullopt;
    return items[static_cast<std::size_t>(index)];
}

std::optional<std::size_t> PanelModel::rowAt(const std::vector<Section>& sections, double listY) {
    double top = 0;
    std::size_t position = 0;
    for (std::size_t section = 0; section < sections.size(); ++section) {
        top += section == 0 ? kFirstHeaderHeight : kHeaderHeight;
        for (std::size_t row = 0; row < sections[section].items.size(); ++row, ++position) {
            if (top <= listY && listY < top + kRowHeight) return position;
            top += kRowHeight;
        }
    }
    return std::nullopt;
}

std::optional<PanelModel::Item> PanelModel::item(double listY) {
    version();
    const Built& rows = current();
    auto position = rowAt(rows.sections, listY);
    if (!position) return std::nullopt;
    return rows.items[*position];
}

}  // namespace norvale
