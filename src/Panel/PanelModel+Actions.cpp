// The lines of a row's actions menu, which the Command-K menu and the row's context menu both show: the
// lines of the row's kind first, then the lines every row may get (its tab's window and close lines, the
// duplicates, the address lines, the next account, the last closed tab). Lines are built afresh on every
// call, so they always tell the stores' state of that moment; each run holds the model and copies of
// what it acts on. A line's key caps are read from the panel's key table, so a line never shows another
// key than the one that runs it.

#include "Panel/PanelModel.h"

#include "Browsers/BrowserIcons.h"
#include "Panel/PanelKeys.h"
#include "Panel/RowRunner.h"
#include "Platform/Platform.h"
#include "Platform/Workspace.h"
#include "Runtime/Localized.h"

#include <algorithm>

namespace norvale {

namespace {

using Action = PanelModel::Action;
using Item = PanelModel::Item;

// Keeps a line in the menu to tell why its action can't be had now. `run` stays at its default, as
// there is nothing to do.
Action disabled(std::string id, std::string title) {
    return Action{.id = std::move(id), .title = std::move(title), .enabled = false};
}

std::string showWindowTitle() { return tr("Show Window", "Menu line: brings the tab's window forward as it is"); }
std::string reopenClosedTitle() { return tr("Reopen Closed Tab", "Menu line, as the browser's own command"); }
std::string hideAppTitle() { return tr("Hide App", "Menu line: hides the window's app, as macOS names Hide"); }
std::string quitAppTitle() { return tr("Quit App", "Menu line: asks the window's app to quit, as macOS names Quit"); }

using Self = std::shared_ptr<PanelModel>;
using Lines = std::vector<Action>;
using Keys = PanelKeys::Command;

// The pin line of a tab or a window: a free slot is left while eight pins or fewer exist, and the line
// names the slot the row would take.
Action pinLine(bool pinned, std::size_t pinCount, std::function<void()> toggle) {
    // Tested before the slot count, so a pinned row can still be unpinned when the slots are full.
    if (pinned) {
        return Action{.id = "pin", .title = tr("Unpin", "Menu line: takes the pin off a tab"),
                      .keys = PanelKeys::caps(Keys::togglePin), .run = std::move(toggle)};
    }
    // Pins fill the slots in order, so the count alone tells the next slot: three pins give "Pin
    // as ⌥4", and at kSlots there is no number left to offer.
    if (pinCount >= PinStore::kSlots) {
        return disabled("pin", tr("Pin (all nine slots taken)", "Menu line, disabled: no free pin slot"));
    }
    return Action{.id = "pin",
                  .title = trf("Pin as ⌥{}", "Menu line: pins the tab to the slot; the slot's number, 1 to 9",
                               pinCount + 1),
                  .keys = PanelKeys::caps(Keys::togglePin),
                  .run = std::move(toggle)};
}

// A submenu line per destination: "<prefix>|<bundle id>|<profile directory>", named by the profile, else
// the browser.
Action destinationLine(const std::string& prefix, const PanelModel::Destination& destination,
                       std::function<void()> run) {
    std::string title = destination.name();
    std::optional<Image> icon;
    // A destination without a browser goes without an icon.
    if (destination.browser) icon = BrowserIcons::shared().icon(*destination.browser);
    return Action{.id = prefix + "|" + destination.id(), .title = std::move(title), .icon = std::move(icon),
                  .run = std::move(run)};
}

// Hides the panel, then runs the command.
std::function<void()> hidingFirst(const Self& self, std::function<void()> command) {
    // The closure shares ownership of the model and holds its own command, so it stays valid after
    // the lines it came from are built anew. onDone() must come first, so that the panel has been
    // told to go before the command brings something else forward.
    return [self, command = std::move(command)] {
        self->onDone();
        command();
    };
}

// `group` differs by caller: 0 where this is a closed tab's own line, 3 where it is the last
// closed tab added to another row. The entry is captured by value, so a tab closed after the menu
// was built doesn't change which one is reopened.
Action reopenLine(const Self& self, ClosedTab entry, std::int64_t group) {
    return Action{.id = "reopen", .title = reopenClosedTitle(), .keys = PanelKeys::caps(Keys::reopenClosed),
                  .group = group, .run = hidingFirst(self, [self, entry] { self->runner().reopen(entry); })};
}

// The lines of each kind of row.

Lines pinRowLines(const Self& self, const Item& row, const Pin& pin) {
    const auto& list = self->pins.pins();
    auto found = std::ranges::find(list, pin.id, &Pin::id);
    // A pin that has left the list counts as position 0, which disables Move Up. With three pins
    // `last` is 2: position 0 loses Move Up, position 2 loses Move Down, and position 1 keeps
    // both.
    auto position = found == list.end() ? 0 : found - list.begin();
    // Signed on purpose of the comparison below: an empty list gives -1, and 0 < -1 is false, so
    // Move Down is disabled instead of the size wrapping round.
    auto last = static_cast<std::ptrdiff_t>(list.size()) - 1;
    return {
        Action{.id = "pin", .title = tr("Unpin", "Menu line: takes the pin off a tab"),
               .keys = PanelKeys::caps(Keys::togglePin), .run = [self, row] { self->togglePin(row); }},
        Action{.id = "up", .title = tr("Move Up", "Menu line: moves a pin one place up"),
               .keys = PanelKeys::caps(Keys::movePin, -1), .enabled = position != 0,
               .run = [self, pin] { self->movePin(pin, -1); }},
        Action{.id = "down", .title = tr("Move Down", "Menu line: moves a pin one place down"),
               .keys = PanelKeys::caps(Keys::movePin, +1), .enabled = position < last,
               .run = [self, pin] { self->movePin(pin, +1); }},
    };
}

// Serves both places and open tabs. The pin is looked up by the row's tab, so a row that has none
// gets no pin line at all, not a disabled one.
Lines tabPinLines(const Self& self, const Item& row) {
    std::optional<BrowserTab> tab = row.tab();
    if (!tab) return {};
    return {pinLine(self->pins.pin(*tab).has_value(), self->pins.pins().size(), [self, row] { self->togglePin(row); })};
}

Lines browserWindowLines(const Self& self, const Item& row, const BrowserWindow& window) {
    Lines lines{self->windowPinAction(row),
                Action{.id = "show", .title = showWindowTitle(),
                       .run = hidingFirst(self, [self, window] { self->runner().show(window); })}};
    // `false` tells saveActions() that the row is the window itself, which picks titles such as
    // "Save Window" over "Save Its Window".
    std::ranges::move(self->saveActions(window, false), std::back_inserter(lines));
    return lines;
}

Action savedOpenLine(const Self& self, const SavedWindow& savedWindow) {
    // Whether the saved window is open is settled here, against the store's tabs at the time the
    // lines are built. If it is, the line brings that open window forward, so choosing it doesn't
    // open the same pages a second time.
    if (std::optional<BrowserWindow> open = self->saved.window(savedWindow, self->store.tabs())) {
        return Action{.id = "reopen", .title = showWindowTitle(),
                      .run = hidingFirst(self, [self, open = *open] { self->runner().show(open); })};
    }
    // No profile is named here, so the choice is left to the runner; the lines of
    // savedProfilesLine() pass a profile of their own.
    return Action{.id = "reopen", .title = tr("Reopen", "Menu line: opens a saved window again"),
                  .run = hidingFirst(self, [self, savedWindow] { self->runner().reopen(savedWindow, std::nullopt); })};
}

// Builds a line that acts in two ways: its children reopen the window in a given profile, while
// the line's own run calls chooseDestination() for the row, so it does something even when its
// submenu isn't used.
Action savedProfilesLine(const Self& self, const Item& row, const SavedWindow& savedWindow) {
    Lines profiles;
    for (const PanelModel::Destination& destination : self->otherProfiles(savedWindow)) {
        profiles.push_back(destinationLine(
            "reopenIn", destination,
            hidingFirst(self, [self, savedWindow, destination] {
                // Just the profile is passed on, which suffices because the destinations come from
                // otherProfiles() of this same saved window.
                self->runner().reopen(savedWindow, destination.profile);
            })));
    }
    // The submenu is never left empty: with no other profile it holds one disabled line that says
    // so.
    if (profiles.empty()) {
        profiles.push_back(disabled("reopenIn|none",
                                    tr("No Other Profile", "Submenu line, disabled: the browser has no other profile")));
    }
    return Action{.id = "reopenIn", .title = tr("Reopen in…", "Menu line with a submenu of profiles"),
                  .children = std::move(profiles), .run = [self, row] { self->chooseDestination(row); }};
}

// The first two lines reopen the window and hide the panel on the way; the three of group 1 manage
// the saved window and leave the panel up. Rename depends on that, as the new name is typed into
// the panel, whose key table for that state takes Return and Escape.
Lines savedWindowLines(const Self& self, const Item& row, const SavedWindow& savedWindow) {
    return {
        savedOpenLine(self, savedWindow),
        savedProfilesLine(self, row, savedWindow),
        Action{.id = "rename", .title = tr("Rename", "Menu line: renames a saved window"), .group = 1,
               .run = [self, savedWindow] { self->beginRename(savedWindow); }},
        Action{.id = "copyAll", .title = tr("Copy Links", "Menu line: copies every address of a saved window"),
               .keys = PanelKeys::caps(Keys::copy), .group = 1,
               .run = [self, savedWindow] { self->runner().copyLinks(savedWindow); }},
        Action{.id = "delete", .title = tr("Delete", "Menu line: deletes a saved window"), .group = 1,
               .run = [self, savedWindow] {
                   // A delete the file refused leaves the row standing, as stored.
                   (void)self->saved.remove(savedWindow, true);
               }},
    };
}

Lines savedTabLines(const Self& self, const Item::SavedTabRow& savedTab) {
    // The index comes with the row and may not fit the tabs, so this check has to stay ahead of
    // the subscript below. With three tabs, 0 to 2 pass, while -1 and 3 give no line. The tab is
    // copied out while the lines are built, so running the line does no further lookup.
    if (savedTab.index < 0 || static_cast<std::size_t>(savedTab.index) >= savedTab.window.tabs.size()) return {};
    return {Action{.id = "open", .title = tr("Open Tab", "Menu line: opens one tab of a saved window"),
                   .run = hidingFirst(self, [self, tab = savedTab.window.tabs[static_cast<std::size_t>(savedTab.index)],
                                             savedWindow = savedTab.window] { self->runner().open(tab, savedWindow); })}};
}

// The line stands even when nothing can be undone and then has the plain title "Undo". Its run
// passes no entry: the title tells what was undoable when the menu was built, and undoDelete()
// works from the model's state when the line is chosen.
Lines undoLines(const Self& self) {
    const auto& undoable = self->saved.undoable();
    return {Action{.id = "undo",
                   .title = undoable ? undoable->title()
                                     : tr("Undo", "Menu line: puts back what was deleted or overwritten"),
                   .keys = PanelKeys::caps(Keys::undoDelete), .run = [self] { self->undoDelete(); }}};
}

// "Show All Saved" and "Show All Windows" run their row.
Lines showAllLines(const Self& self, const Item& row, std::string title) {
    return {Action{.id = "showAll", .title = std::move(title), .run = [self, row] { self->confirm(row); }}};
}

// The lines that hide or quit another app.
Lines appLines(const Self& self, std::int32_t pid) {
    // Hiding goes through the model's `apps`, quitting straight to the workspace, so the second
    // closure holds the process id alone and doesn't keep the model alive. Neither line calls
    // onDone() itself.
    return {
        Action{.id = "hide", .title = hideAppTitle(), .group = 2, .run = [self, pid] { self->apps.hide(pid); }},
        Action{.id = "quit", .title = quitAppTitle(), .group = 2, .run = [pid] { platform::workspace().terminate(pid); }},
    };
}

// Showing the window is the one line here that hides the panel first, since it moves the user
// elsewhere. Minimize and Close Window act on the window without calling onDone(), so several
// windows can be dealt with in turn.
Lines appWindowLines(const Self& self, const Item& row, const AppWindow& appWindow) {
    Lines lines{
        self->windowPinAction(row),
        Action{.id = "show", .title = showWindowTitle(),
               .run = hidingFirst(self, [self, appWindow] { self->apps.show(appWindow); })},
        Action{.id = "minimize", .title = tr("Minimize", "Menu line: minimizes the window, as macOS names it"),
               .group = 1, .run = [self, appWindow] { self->apps.minimize(appWindow); }},
        Action{.id = "closeWindow", .title = tr("Close Window", "Menu line: presses the window's close button"),
               .group = 1, .run = [self, appWindow] { self->apps.close(appWindow); }},
    };
    // These two lines get the process id, not the window, so they act on the whole app, its other
    // windows included.
    std::ranges::move(appLines(self, appWindow.pid), std::back_inserter(lines));
    return lines;
}

// An app without windows has nothing to pin, minimize or close, so it gets one line of its own and
// the two app lines. Bring Forward runs confirm() on the row instead of repeating what that does.
Lines runningAppLines(const Self& self, const Item& row, const RunningApp& app) {
    Lines lines{Action{.id = "show", .title = tr("Bring Forward", "Menu line: brings an app with no window forward"),
                       .run = [self, row] { self->confirm(row); }}};
    std::ranges::move(appLines(self, app.pid), std::back_inserter(lines));
    return lines;
}

// The app isn't running, so there is no process id and the Hide and Quit lines are left out. The
// reveal closure copies the app's address alone instead of the whole entry.
Lines installedAppLines(const Self& self, const Item& row, const InstalledApp& app) {
    return {
        Action{.id = "open", .title = tr("Open App", "Menu line: opens an app that isn't running"),
               .run = [self, row] { self->confirm(row); }},
        Action{.id = "reveal", .title = tr("Show in Finder", "Menu line: shows the app in its folder, as macOS names it"),
               .group = 2,
               .run = hidingFirst(self, [url = app.url] { platform::workspace().activateFileViewerSelecting({url}); })},
    };
}

// The row's type picks the handler. Places and browser tabs share one, and accounts and typed text
// add nothing here, though actions() may still append common lines to them. Handlers take the
// alternative by reference, which is good just for the call, so whatever a line needs later must
// be captured by value.
Lines kindLines(const Self& self, const Item& row) {
    return row.visit(
        [&](const Item::PinRow& pinned) { return pinRowLines(self, row, pinned.pin); },
        [&](const OneOf<Place, BrowserTab> auto&) { return tabPinLines(self, row); },
        [&](const ClosedTab& entry) { return Lines{reopenLine(self, entry, 0)}; },
        [&](const BrowserWindow& window) { return browserWindowLines(self, row, window); },
        [&](const SavedWindow& savedWindow) { return savedWindowLines(self, row, savedWindow); },
        [&](const Item::SavedTabRow& savedTab) { return savedTabLines(self, savedTab); },
        [&](const Item::UndoRow&) { return undoLines(self); },
        [&](const Item::ShowAllSaved&) {
            return showAllLines(self, row, tr("Show All Saved", "Menu line: switches the panel to the saved windows"));
        },
        [&](const AppWindow& appWindow) { return appWindowLines(self, row, appWindow); },
        [&](const RunningApp& app) { return runningAppLines(self, row, app); },
        [&](const Item::ShowAllWindows&) {
            return showAllLines(self, row,
                                tr("Show All Windows", "Menu line: lists every window in the Windows section"));
        },
        [&](const InstalledApp& app) { return installedAppLines(self, row, app); },
        [](const OneOf<Account, PanelModel::Typed> auto&) { return Lines{}; });
}

// The lines every row may get.

Lines tabLines(const Self& self, const BrowserTab& tab) {
    Lines lines{Action{.id = "show", .title = showWindowTitle(),
                       .run = hidingFirst(self, [self, tab] { self->runner().showWindow(tab); })}};
    // The tab's window may not be found; saveActions() takes the empty optional and answers with
    // one disabled line. `true` picks the titles that speak of "its window", as the row is a tab.
    std::ranges::move(self->saveActions(self->window(tab), true), std::back_inserter(lines));
    std::shared_ptr<BrowserSource> source = self->store.source(tab.browser);
    // The source can be null, so it is tested before its capabilities are read. A missing source
    // and a browser that can't close tabs both end in the disabled line below.
    if (source && source->capabilities().contains(Capabilities::closeTab)) {
        lines.push_back(Action{.id = "close", .title = tr("Close Tab", "Menu line, as the browser's own command"),
                               .keys = PanelKeys::caps(Keys::closeTab), .group = 1,
                               .run = [self, tab] { self->runner().close(tab); }});
    } else {
        // Has the id, key caps and group of the enabled line, so the menu keeps its shape from
        // browser to browser and the title gives the reason.
        lines.push_back(Action{.id = "close",
                               .title = trf("Close Tab (not in {})",
                                            "Menu line, disabled: the browser can't be asked to close a tab; its name",
                                            tab.browser.name),
                               .keys = PanelKeys::caps(Keys::closeTab),
                               .enabled = false,
                               .group = 1});
    }
    return lines;
}

Lines duplicatesLines(const Self& self) {
    std::size_t duplicates = self->store.duplicates().size();
    // Without duplicates the line is left out, not disabled, since it would otherwise stand on
    // every row for nothing. One duplicate gives "Close 1 Duplicate", three give "Close 3
    // Duplicates".
    if (duplicates == 0) return {};
    return {Action{.id = "duplicates",
                   .title = trPlural("Close {} Duplicate", "Close {} Duplicates", static_cast<long long>(duplicates),
                                     "Menu line: closes the extra copies of open pages; plural"),
                   .keys = PanelKeys::caps(Keys::closeDuplicates), .group = 1,
                   .run = [self] { self->closeDuplicates(); }}};
}

// Takes the address by value and moves it into the closure, so the line doesn't depend on the
// row's lifetime. The panel isn't hidden here.
Action copyLine(const Self& self, std::string address) {
    return Action{.id = "copy", .title = tr("Copy Link", "Menu line: copies the tab's address"),
                  .keys = PanelKeys::caps(Keys::copy), .group = 1,
                  .run = [self, address = std::move(address)] { self->runner().copyLink(address); }};
}

Lines nextAccountLines(const Self& self, const Item& row) {
    // The label doubles as the test: when the model has no next account to name for this row,
    // there is no line.
    std::optional<std::string> label = self->nextAccountLabel(row);
    if (!label) return {};
    return {Action{.id = "next", .title = std::move(*label), .keys = PanelKeys::caps(Keys::nextAccount), .group = 2,
                   .run = [self, row] { self->nextAccount(row); }}};
}

Action openInLine(const Self& self, const Item& row) {
    Lines accounts;
    for (const PanelModel::Destination& destination : self->destinations(row)) {
        accounts.push_back(
            destinationLine("open", destination, [self, row, destination] { self->open(row, destination); }));
    }
    if (accounts.empty()) accounts.push_back(disabled("open|none", tr("No Other Account", "Submenu line, disabled")));
    return Action{.id = "openIn", .title = tr("Open in…", "Menu line with a submenu of accounts to open the page in"),
                  .group = 2, .children = std::move(accounts), .run = [self, row] { self->chooseDestination(row); }};
}

// The last closed tab, on every row but a closed tab's own.
Lines lastClosedLines(const Self& self, const Item& row) {
    // A closed tab's row already starts with a Reopen line for its own entry, so it gets no second
    // one. The test for an empty list also guards front() below, which is undefined on an empty
    // container.
    if (row.kind() == Item::Kind::closed || self->closed.entries().empty()) return {};
    return {reopenLine(self, self->closed.entries().front(), 3)};
}

void append(Lines& lines, Lines more) { std::ranges::move(more, std::back_inserter(lines)); }

}  // namespace

// Gathers the lines in a fixed order: a plain tab's row gives pin, show, save, close, duplicates,
// copy, next account, open in, last closed tab, less those that don't apply. The closures share
// ownership through shared_from_this(), so the model must already be held by a shared_ptr when
// this is called.
std::vector<PanelModel::Action> PanelModel::actions(const Item& row) {
    auto self = shared_from_this();
    Lines lines = kindLines(self, row);
    if (std::optional<BrowserTab> tab = row.tab()) append(lines, tabLines(self, *tab));
    append(lines, duplicatesLines(self));
    std::optional<std::string> address = row.url();
    // The address is copied, not moved, because it is tested again below: copying and "Open in…"
    // both need a page and so appear together or not at all.
    if (address) lines.push_back(copyLine(self, *address));
    append(lines, nextAccountLines(self, row));
    if (address) lines.push_back(openInLine(self, row));
    append(lines, lastClosedLines(self, row));
    return lines;
}

PanelModel::Action PanelModel::windowPinAction(const Item& row) {
    bool windowRow = row.kind() == Item::Kind::window || row.kind() == Item::Kind::appWindow;
    // Window pins are looked up by the row's id, tab pins by the tab. The kind is tested first, so
    // the id of another kind of row is never looked up among the window pins and such a row counts
    // as unpinned.
    bool pinned = windowRow && pins.pinForWindow(row.id()).has_value();
    return pinLine(pinned, pins.pins().size(), [self = shared_from_this(), row] { self->togglePin(row); });
}

// Answers one disabled line when the window can't be saved, two lines when it isn't saved yet, and
// three when it already stands for a saved window. `onTab` changes titles alone, never what a line
// does.
std::vector<PanelModel::Action> PanelModel::saveActions(const std::optional<BrowserWindow>& window, bool onTab) {
    const std::string saveItsWindow = tr("Save Its Window", "Menu line on a tab's row: saves the window the tab is in");
    if (!window) return {disabled("save", saveItsWindow)};
    if (window->isPrivate) {
        return {disabled("save", tr("Can't Save a Private Window", "Menu line, disabled, for an incognito or private window"))};
    }
    // True also for a window with no tabs, as none_of holds on an empty range. One tab with an
    // address is enough to pass: a window of five tabs with a single known address can be saved.
    if (std::ranges::none_of(window->tabs, [](const BrowserTab& tab) { return !tab.url.empty(); })) {
        return {disabled("save", trf("Can't Save a Window of {}",
                                     "Menu line, disabled: the browser's tabs can't be read, only its windows; its name",
                                     window->browser.name))};
    }
    auto self = shared_from_this();
    // The link is looked up by the window's id and decides between saving anew and overwriting. It
    // is copied into the closures below, so they update the saved window found now.
    std::optional<SavedWindow> linked = saved.set(window->id());
    if (!linked) {
        return {
            Action{.id = "save",
                   .title = onTab ? saveItsWindow : tr("Save Window", "Menu line: saves the window and keeps it open"),
                   .run = [self, window = *window] { self->runner().save(window); }},
            Action{.id = "saveClose",
                   .title = onTab ? tr("Save and Close Its Window",
                                       "Menu line on a tab's row: saves the window the tab is in, then closes it")
                                  : tr("Save and Close Window", "Menu line: saves the window, then closes it"),
                   .run = [self, window = *window] {
                       // The panel is told to go before the window is saved and closed, the order
                       // hidingFirst() keeps; the plain save line above doesn't call onDone().
                       self->onDone();
                       self->runner().saveAndClose(window);
                   }},
        };
    }
    // With a link, "save" overwrites the linked set, so its closure needs both the saved window
    // and the open one. "saveNew" calls the same save() as an unlinked window does, which takes no
    // link and so leaves the choice between overwriting and a separate set to the user.
    return {
        Action{.id = "save",
               .title = tr("Update Saved Window", "Menu line: overwrites the saved window this window stands for"),
               .run = [self, linked = *linked, window = *window] { self->runner().update(linked, window); }},
        Action{.id = "saveClose",
               .title = tr("Update Saved Window and Close", "Menu line: overwrites the saved window, then closes the window"),
               .run = [self, linked = *linked, window = *window] {
                   self->onDone();
                   self->runner().updateAndClose(linked, window);
               }},
        Action{.id = "saveNew",
               .title = tr("Save as New Window Set…", "Menu line: saves the window as a separate saved window"),
               .run = [self, window = *window] { self->runner().save(window); }},
    };
}

}  // namespace norvale
