/*
 * Keeps the panel's typed query, mode, account, selection and menu state, and turns steps and
 * points of the list into rows. Setters write an observed field, then run its follow-ups:
 * `invalidate` drops the built rows, the selection returns to the first row, an open actions menu
 * closes. Readers call `version` before `current`, which supplies the rows. Construction ties the
 * row runner and the window ranking back to the model through callbacks.
 */
#include "Panel/PanelModel.h"

#include "Panel/RowRunner.h"
#include "Panel/WindowRanking.h"
#include "Platform/Platform.h"
#include "Platform/Sound.h"
#include "Runtime/MainLoop.h"

#include <utility>

namespace norvale {

PanelModel::Stores PanelModel::Stores::shared() {
    return Stores{.store = TabStore::shared(),
                  .pins = PinStore::shared(),
                  .closed = ClosedTabStore::shared(),
                  .saved = SavedWindowStore::shared(),
                  .apps = AppWindowStore::shared(),
                  .history = BackHistory::shared(),
                  .installed = InstalledApps::shared(),
                  .profileAccess = ProfileAccess::shared(),
                  .favicons = Favicons::shared(),
                  .measure = Measure::shared(),
                  .workspace = platform::workspace(),
                  .application = platform::application(),
                  .pasteboard = platform::pasteboard()};
}

std::shared_ptr<PanelModel> PanelModel::make(Stores stores) {
    // The model's fields belong to the main thread, so their teardown does too.
    return std::shared_ptr<PanelModel>(new PanelModel(stores), [](PanelModel* model) {
        // With no loop installed there is nowhere to post to, so the model is deleted in place, as
        // on the loop's own thread.
        if (!MainLoop::isInstalled() || MainLoop::current().isLoopThread()) {
            delete model;
            return;
        }
        MainLoop::current().post([model] { delete model; });
    });
}

// The callbacks capture a bare `this`, which holds because the model owns both helpers. They reach
// fields declared after the helpers, so neither helper may call them while it is constructed or
// destroyed. `hold` also needs the handle `make` creates.
PanelModel::PanelModel(Stores stores)
    : beep([] { platform::sound().beep(); }), store(stores.store), pins(stores.pins), closed(stores.closed),
      saved(stores.saved), apps(stores.apps),
      rowRunner(std::make_unique<RowRunner>(
          RowRunner::Parts{.store = stores.store,
                           .pins = stores.pins,
                           .saved = stores.saved,
                           .apps = stores.apps,
                           .history = stores.history,
                           .workspace = stores.workspace,
                           .application = stores.application,
                           .pasteboard = stores.pasteboard},
          RowRunner::Panel{
              .windowItem = [this](std::string_view id) { return windowItem(id); },
              .confirm = [this](Item row) { confirm(std::move(row)); },
              .openApp = [this](const std::string& bundleID) { openApp(bundleID); },
              .saved = [this](const BrowserWindow& window, const Uuid& savedID) { markSaved(window, savedID); },
              .hold = [this]() -> std::shared_ptr<void> { return shared_from_this(); },
          })),
      windowRanking(std::make_unique<WindowRanking>(WindowRanking::Parts{
          .history = stores.history,
          .store = stores.store,
          .windows =
              [this] {
                  // Asked for on each call and not captured, so the ranking follows an index that
                  // was rebuilt.
                  const Index& searchIndex = currentIndex();
                  WindowRanking::OpenWindows open{.browserWindows = searchIndex.windows};
                  open.appWindows.reserve(searchIndex.appWindows.size());
                  for (const AppEntry& entry : searchIndex.appWindows) open.appWindows.push_back(entry.window);
                  return open;
              },
          .label =
              [this](const BrowserWindow& window) { return label(window.browser, window.profile, window.isPrivate); },
      })),
      history(stores.history), installed(stores.installed), profileAccess(stores.profileAccess),
      favicons(stores.favicons), measure(stores.measure) {
    // The runner's own `openApp` callback goes through this replaceable function, so a replacement
    // takes over those calls too.
    openApp = [this](const std::string& bundleID) { rowRunner->openApp(bundleID); };
}

// Defined here because the header only forward-declares the two helper classes, and `unique_ptr`
// needs them complete to delete them.
PanelModel::~PanelModel() = default;

void PanelModel::setQuery(std::string text) {
    if (queryField.peek() == text) return;
    queryField.set(std::move(text));
    // `text` was moved from, so the stored copy is passed.
    measure.keystroke(queryField.peek());
    invalidate();
    if (selectionField.peek() != 0) setSelection(0);
    // Still needed when the selection already stood at 0 and `setSelection` was skipped.
    if (actionsOpenField.peek()) setActionsOpen(false);
}

void PanelModel::setMode(Mode newMode) {
    modeField.set(newMode);
    invalidate();
    if (selectionField.peek() != 0) setSelection(0);
}

// The index is stored unchecked; `selected` does the range check.
void PanelModel::setSelection(std::int64_t index) {
    selectionField.set(index);
    if (actionsOpenField.peek()) setActionsOpen(false);
}

void PanelModel::setAccount(std::optional<Account> chosen) {
    accountField.set(std::move(chosen));
    invalidate();
    if (selectionField.peek() != 0) setSelection(0);
}

// The highlight returns to the first line even when the menu was already open. The callback runs
// last, so it sees both fields updated.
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
    // `setCycling` returns early when cycling was already off, so this call drops any rows built
    // since the setters above.
    invalidate();
}

void PanelModel::invalidate() {
    // Destroys the rows `sections` hands out by reference, so no such reference may be kept across
    // a call. The version moves only afterwards, so its readers find no old rows. The search index
    // stays.
    built.reset();
    builtTracking.reset();
    versionField.force(versionField.peek() + 1);
    refreshActiveAccount();
}

std::int64_t PanelModel::stepped(std::int64_t selection, std::int64_t delta, std::size_t count) {
    if (count == 0) return selection;
    auto rows = static_cast<std::int64_t>(count);
    if (selection < 0) return delta <= 0 ? rows - 1 : 0;
    // `%` keeps the dividend's sign, hence the second remainder: of 5 rows, 0 stepped by -1 gives
    // -1, then 4; 4 stepped by 1 gives 0.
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
    // A copy that shares the row's payload, so it outlives a rebuild.
    return items[static_cast<std::size_t>(index)];
}

// Walks down the list adding heights. With sections of two and one rows, the rows start at 26, 70
// and 148: 150 gives position 2, while 120 falls in the second header and gives none. An empty
// section still takes its header's height.
std::optional<std::size_t> PanelModel::rowAt(const std::vector<Section>& sections, double listY) {
    double top = 0;
    std::size_t position = 0;
    for (std::size_t section = 0; section < sections.size(); ++section) {
        top += section == 0 ? kFirstHeaderHeight : kHeaderHeight;
        for (std::size_t row = 0; row < sections[section].items.size(); ++row, ++position) {
            // The lower edge is excluded, so 70 belongs to the second row alone.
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
    // Relies on `items` holding the sections' rows in the same order; otherwise the position would
    // name another row.
    return rows.items[*position];
}

}  // namespace norvale
