// The lines of a row's actions menu, which the Command-K menu and the row's context menu both show: the
// lines of the row's kind first, then the lines every row may get (its tab's window and close lines, the
// duplicates, the address lines, the next account, the last closed tab). Lines are built afresh on every
// call, so they always tell the stores' state of that moment; each run holds the model and copies of
// what it acts on.

#include "Panel/PanelModel.h"

#include "Browsers/BrowserIcons.h"
#include "Platform/Platform.h"
#include "Platform/Workspace.h"
#include "Runtime/Localized.h"

#include <algorithm>

namespace norvale {

namespace {

using Action = PanelModel::Action;
using Item = PanelModel::Item;

Action disabled(std::string id, std::string title) {
    return Action{.id = std::move(id), .title = std::move(title), .enabled = false};
}

std::string showWindowTitle() { return tr("Show Window", "Menu line: brings the tab's window forward as it is"); }
std::string reopenClosedTitle() { return tr("Reopen Closed Tab", "Menu line, as the browser's own command"); }
std::string hideAppTitle() { return tr("Hide App", "Menu line: hides the window's app, as macOS names Hide"); }
std::string quitAppTitle() { return tr("Quit App", "Menu line: asks the window's app to quit, as macOS names Quit"); }

// The pin line of a tab or a window: a free slot is left while eight pins or fewer exist, and the line
// names the slot the row would take.
Action pinLine(bool pinned, std::size_t pinCount, std::function<void()> toggle) {
    if (pinned) {
        return Action{.id = "pin", .title = tr("Unpin", "Menu line: takes the pin off a tab"), .keys = {"⌘", "P"},
                      .run = std::move(toggle)};
    }
    if (pinCount >= PinStore::kSlots) {
        return disabled("pin", tr("Pin (all nine slots taken)", "Menu line, disabled: no free pin slot"));
    }
    return Action{.id = "pin",
                  .title = trf("Pin as ⌥{}", "Menu line: pins the tab to the slot; the slot's number, 1 to 9",
                               pinCount + 1),
                  .keys = {"⌘", "P"},
                  .run = std::move(toggle)};
}

// A submenu line per destination: "<prefix>|<bundle id>|<profile directory>", named by the profile, else
// the browser.
Action destinationLine(const std::string& prefix, const PanelModel::Destination& destination,
                       std::function<void()> run) {
    std::string title = destination.name();
    std::optional<Image> icon;
    if (destination.browser) icon = BrowserIcons::shared().icon(*destination.browser);
    return Action{.id = prefix + "|" + destination.id(), .title = std::move(title), .icon = std::move(icon),
                  .run = std::move(run)};
}

}  // namespace

std::vector<PanelModel::Action> PanelModel::actions(const Item& row) {
    auto self = shared_from_this();
    std::vector<Action> lines;

    if (const auto* pinned = row.as<Item::PinRow>()) {
        const Pin& pin = pinned->pin;
        const auto& list = pins.pins();
        auto found = std::ranges::find(list, pin.id, &Pin::id);
        auto position = found == list.end() ? 0 : found - list.begin();
        auto last = static_cast<std::ptrdiff_t>(list.size()) - 1;
        lines.push_back(Action{.id = "pin", .title = tr("Unpin", "Menu line: takes the pin off a tab"),
                               .keys = {"⌘", "P"}, .run = [self, row] { self->togglePin(row); }});
        lines.push_back(Action{.id = "up", .title = tr("Move Up", "Menu line: moves a pin one place up"),
                               .keys = {"⌥", "⌘", "↑"}, .enabled = position != 0,
                               .run = [self, pin] { self->movePin(pin, -1); }});
        lines.push_back(Action{.id = "down", .title = tr("Move Down", "Menu line: moves a pin one place down"),
                               .keys = {"⌥", "⌘", "↓"}, .enabled = position < last,
                               .run = [self, pin] { self->movePin(pin, +1); }});
    } else if (row.kind() == Item::Kind::place || row.kind() == Item::Kind::tab) {
        if (std::optional<BrowserTab> tab = row.tab()) {
            lines.push_back(pinLine(pins.pin(*tab).has_value(), pins.pins().size(),
                                    [self, row] { self->togglePin(row); }));
        }
    } else if (const auto* entry = row.as<ClosedTab>()) {
        lines.push_back(Action{.id = "reopen", .title = reopenClosedTitle(), .keys = {"⌘", "⇧", "T"},
                               .run = [self, entry = *entry] {
                                   self->onDone();
                                   self->reopen(entry);
                               }});
    } else if (const auto* window = row.as<BrowserWindow>()) {
        lines.push_back(windowPinAction(row));
        lines.push_back(Action{.id = "show", .title = showWindowTitle(), .run = [self, window = *window] {
                                   self->onDone();
                                   self->show(window);
                               }});
        std::ranges::move(saveActions(*window, false), std::back_inserter(lines));
    } else if (const auto* savedWindow = row.as<SavedWindow>()) {
        if (std::optional<BrowserWindow> open = saved.window(*savedWindow, store.tabs())) {
            lines.push_back(Action{.id = "reopen", .title = showWindowTitle(), .run = [self, open = *open] {
                                       self->onDone();
                                       self->show(open);
                                   }});
        } else {
            lines.push_back(Action{.id = "reopen", .title = tr("Reopen", "Menu line: opens a saved window again"),
                                   .run = [self, savedWindow = *savedWindow] {
                                       self->onDone();
                                       self->reopen(savedWindow, std::nullopt);
                                   }});
        }
        std::vector<Action> profiles;
        for (const Destination& destination : otherProfiles(*savedWindow)) {
            profiles.push_back(destinationLine("reopenIn", destination, [self, savedWindow = *savedWindow, destination] {
                self->onDone();
                self->reopen(savedWindow, destination.profile);
            }));
        }
        if (profiles.empty()) {
            profiles.push_back(disabled(
                "reopenIn|none", tr("No Other Profile", "Submenu line, disabled: the browser has no other profile")));
        }
        lines.push_back(Action{.id = "reopenIn", .title = tr("Reopen in…", "Menu line with a submenu of profiles"),
                               .children = std::move(profiles), .run = [self, row] { self->chooseDestination(row); }});
        lines.push_back(Action{.id = "rename", .title = tr("Rename", "Menu line: renames a saved window"), .group = 1,
                               .run = [self, savedWindow = *savedWindow] { self->beginRename(savedWindow); }});
        lines.push_back(Action{.id = "copyAll",
                               .title = tr("Copy Links", "Menu line: copies every address of a saved window"),
                               .keys = {"⌘", "⇧", "C"}, .group = 1,
                               .run = [self, savedWindow = *savedWindow] { self->copyLinks(savedWindow); }});
        lines.push_back(Action{.id = "delete", .title = tr("Delete", "Menu line: deletes a saved window"), .group = 1,
                               .run = [self, savedWindow = *savedWindow] {
                                   // A delete the file refused leaves the row standing, as stored.
                                   (void)self->saved.remove(savedWindow, true);
                               }});
    } else if (const auto* savedTab = row.as<Item::SavedTabRow>()) {
        if (savedTab->index >= 0 && static_cast<std::size_t>(savedTab->index) < savedTab->window.tabs.size()) {
            lines.push_back(Action{.id = "open", .title = tr("Open Tab", "Menu line: opens one tab of a saved window"),
                                   .run = [self, tab = savedTab->window.tabs[static_cast<std::size_t>(savedTab->index)],
                                           savedWindow = savedTab->window] {
                                       self->onDone();
                                       self->open(tab, savedWindow);
                                   }});
        }
    } else if (row.kind() == Item::Kind::undo) {
        const auto& undoable = saved.undoable();
        lines.push_back(Action{.id = "undo", .title = undoable ? undoable->title() : std::string("Undo"),
                               .keys = {"⌘", "Z"}, .run = [self] { self->undoDelete(); }});
    } else if (row.kind() == Item::Kind::showAllSaved) {
        lines.push_back(Action{.id = "showAll",
                               .title = tr("Show All Saved", "Menu line: switches the panel to the saved windows"),
                               .run = [self, row] { self->confirm(row); }});
    } else if (const auto* appWindow = row.as<AppWindow>()) {
        lines.push_back(windowPinAction(row));
        lines.push_back(Action{.id = "show", .title = showWindowTitle(), .run = [self, appWindow = *appWindow] {
                                   self->onDone();
                                   self->apps.show(appWindow);
                               }});
        lines.push_back(Action{.id = "minimize",
                               .title = tr("Minimize", "Menu line: minimizes the window, as macOS names it"),
                               .group = 1, .run = [self, appWindow = *appWindow] { self->apps.minimize(appWindow); }});
        lines.push_back(Action{.id = "closeWindow",
                               .title = tr("Close Window", "Menu line: presses the window's close button"), .group = 1,
                               .run = [self, appWindow = *appWindow] { self->apps.close(appWindow); }});
        lines.push_back(Action{.id = "hide", .title = hideAppTitle(), .group = 2,
                               .run = [self, pid = appWindow->pid] { self->apps.hide(pid); }});
        lines.push_back(Action{.id = "quit", .title = quitAppTitle(), .group = 2,
                               .run = [pid = appWindow->pid] { platform::workspace().terminate(pid); }});
    } else if (const auto* app = row.as<RunningApp>()) {
        lines.push_back(Action{.id = "show",
                               .title = tr("Bring Forward", "Menu line: brings an app with no window forward"),
                               .run = [self, row] { self->confirm(row); }});
        lines.push_back(Action{.id = "hide", .title = hideAppTitle(), .group = 2,
                               .run = [self, pid = app->pid] { self->apps.hide(pid); }});
        lines.push_back(Action{.id = "quit", .title = quitAppTitle(), .group = 2,
                               .run = [pid = app->pid] { platform::workspace().terminate(pid); }});
    } else if (row.kind() == Item::Kind::showAllWindows) {
        lines.push_back(Action{.id = "showAll",
                               .title = tr("Show All Windows", "Menu line: lists every window in the Windows section"),
                               .run = [self, row] { self->confirm(row); }});
    } else if (const auto* installedApp = row.as<InstalledApp>()) {
        lines.push_back(Action{.id = "open", .title = tr("Open App", "Menu line: opens an app that isn't running"),
                               .run = [self, row] { self->confirm(row); }});
        lines.push_back(Action{.id = "reveal",
                               .title = tr("Show in Finder", "Menu line: shows the app in its folder, as macOS names it"),
                               .group = 2, .run = [self, url = installedApp->url] {
                                   self->onDone();
                                   platform::workspace().activateFileViewerSelecting({url});
                               }});
    }

    // The lines every row may get.
    if (std::optional<BrowserTab> tab = row.tab()) {
        lines.push_back(Action{.id = "show", .title = showWindowTitle(), .run = [self, tab = *tab] {
                                   self->onDone();
                                   self->showWindow(tab);
                               }});
        std::ranges::move(saveActions(window(*tab), true), std::back_inserter(lines));
        std::shared_ptr<BrowserSource> source = store.source(tab->browser);
        if (source && source->capabilities().contains(Capabilities::closeTab)) {
            lines.push_back(Action{.id = "close", .title = tr("Close Tab", "Menu line, as the browser's own command"),
                                   .keys = {"⌘", "W"}, .group = 1, .run = [self, tab = *tab] { self->close(tab); }});
        } else {
            lines.push_back(Action{
                .id = "close",
                .title = trf("Close Tab (not in {})",
                             "Menu line, disabled: the browser can't be asked to close a tab; its name",
                             tab->browser.name),
                .keys = {"⌘", "W"},
                .enabled = false,
                .group = 1});
        }
    }
    if (std::size_t duplicates = store.duplicates().size(); duplicates > 0) {
        lines.push_back(Action{.id = "duplicates",
                               .title = trPlural("Close {} Duplicate", "Close {} Duplicates",
                                                 static_cast<long long>(duplicates),
                                                 "Menu line: closes the extra copies of open pages; plural"),
                               .keys = {"⌘", "⇧", "W"}, .group = 1, .run = [self] { self->closeDuplicates(); }});
    }
    std::optional<std::string> address = row.url();
    if (address) {
        lines.push_back(Action{.id = "copy", .title = tr("Copy Link", "Menu line: copies the tab's address"),
                               .keys = {"⌘", "⇧", "C"}, .group = 1,
                               .run = [self, address = *address] { self->copyLink(address); }});
    }
    if (std::optional<std::string> label = nextAccountLabel(row)) {
        lines.push_back(Action{.id = "next", .title = std::move(*label), .keys = {"⌘", "↩"}, .group = 2,
                               .run = [self, row] { self->nextAccount(row); }});
    }
    if (address) {
        std::vector<Action> accounts;
        for (const Destination& destination : destinations(row)) {
            accounts.push_back(destinationLine("open", destination, [self, row, destination] { self->open(row, destination); }));
        }
        if (accounts.empty()) accounts.push_back(disabled("open|none", tr("No Other Account", "Submenu line, disabled")));
        lines.push_back(Action{.id = "openIn",
                               .title = tr("Open in…", "Menu line with a submenu of accounts to open the page in"),
                               .group = 2, .children = std::move(accounts),
                               .run = [self, row] { self->chooseDestination(row); }});
    }
    if (row.kind() != Item::Kind::closed && !closed.entries().empty()) {
        lines.push_back(Action{.id = "reopen", .title = reopenClosedTitle(), .keys = {"⌘", "⇧", "T"}, .group = 3,
                               .run = [self, newest = closed.entries().front()] {
                                   self->onDone();
                                   self->reopen(newest);
                               }});
    }
    return lines;
}

PanelModel::Action PanelModel::windowPinAction(const Item& row) {
    bool windowRow = row.kind() == Item::Kind::window || row.kind() == Item::Kind::appWindow;
    bool pinned = windowRow && pins.pinForWindow(row.id()).has_value();
    return pinLine(pinned, pins.pins().size(), [self = shared_from_this(), row] { self->togglePin(row); });
}

std::vector<PanelModel::Action> PanelModel::saveActions(const std::optional<BrowserWindow>& window, bool onTab) {
    const std::string saveItsWindow = tr("Save Its Window", "Menu line on a tab's row: saves the window the tab is in");
    if (!window) return {disabled("save", saveItsWindow)};
    if (window->isPrivate) {
        return {disabled("save", tr("Can't Save a Private Window", "Menu line, disabled, for an incognito or private window"))};
    }
    if (std::ranges::none_of(window->tabs, [](const BrowserTab& tab) { return !tab.url.empty(); })) {
        return {disabled("save", trf("Can't Save a Window of {}",
                                     "Menu line, disabled: the browser's tabs can't be read, only its windows; its name",
                                     window->browser.name))};
    }
    auto self = shared_from_this();
    std::optional<SavedWindow> linked = saved.set(window->id());
    if (!linked) {
        return {
            Action{.id = "save",
                   .title = onTab ? saveItsWindow : tr("Save Window", "Menu line: saves the window and keeps it open"),
                   .run = [self, window = *window] { self->save(window); }},
            Action{.id = "saveClose",
                   .title = onTab ? tr("Save and Close Its Window",
                                       "Menu line on a tab's row: saves the window the tab is in, then closes it")
                                  : tr("Save and Close Window", "Menu line: saves the window, then closes it"),
                   .run = [self, window = *window] {
                       self->onDone();
                       self->saveAndClose(window);
                   }},
        };
    }
    return {
        Action{.id = "save",
               .title = tr("Update Saved Window", "Menu line: overwrites the saved window this window stands for"),
               .run = [self, linked = *linked, window = *window] { self->update(linked, window); }},
        Action{.id = "saveClose",
               .title = tr("Update Saved Window and Close", "Menu line: overwrites the saved window, then closes the window"),
               .run = [self, linked = *linked, window = *window] {
                   self->onDone();
                   self->updateAndClose(linked, window);
               }},
        Action{.id = "saveNew",
               .title = tr("Save as New Window Set…", "Menu line: saves the window as a separate saved window"),
               .run = [self, window = *window] { self->save(window); }},
    };
}

}  // namespace norvale
