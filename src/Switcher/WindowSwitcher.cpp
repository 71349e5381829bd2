/*
 * Shows a grid of window cards, lets shortcuts, keys, scrolling, touch and the pointer move one
 * selection through it, and hands the picked window to the panel model. open builds the cards from
 * what is known at once, show sizes and places the grid, and a background refresh of windows and
 * tabs then ends in reload, which swaps the cards while keeping the selection. The model holds the
 * cards, selection, query and zoom state that these steps share. open_ tells late callbacks
 * whether there is still anything to act on, and end alone clears it. Deferred callbacks reach the
 * switcher through a weak handle.
 */
#include "Switcher/WindowSwitcher.h"

#include "Model/AppWindow.h"
#include "Model/PinStore.h"
#include "Tab/BrowserWindow.h"
#include "Panel/WindowRanking.h"
#include "Platform/Platform.h"
#include "Platform/WindowServer.h"
#include "Platform/Workspace.h"
#include "Runtime/Task.h"
#include "Switcher/SwitcherKeys.h"
#include "Switcher/SwitcherMetrics.h"
#include "Switcher/SwitcherPins.h"
#include "Switcher/SwitcherScroll.h"
#include "Switcher/SwitcherTouch.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace norvale {

namespace {

constexpr std::uint64_t kModifiers = Hotkey::keystrokeMask;

using Weak = std::weak_ptr<WindowSwitcher*>;

// Phases are bit flags, so the began bit is tested by itself instead of comparing the whole value.
bool began(EventPhase phase) { return (static_cast<int>(phase) & static_cast<int>(EventPhase::began)) != 0; }

// The cards differ for the grid when their windows or their pin numbers do; new titles alone wait for
// the next opening.
bool sameCards(const std::vector<WindowSwitcherModel::Card>& made, const std::vector<WindowSwitcherModel::Card>& shown) {
    // Given both ends of each list, std::equal also compares lengths and order, so an opened,
    // closed or moved window counts as a difference. A card without a pin compares as pin 0.
    return std::equal(made.begin(), made.end(), shown.begin(), shown.end(), [](const auto& a, const auto& b) {
        return a.id() == b.id() && a.pin.value_or(0) == b.pin.value_or(0);
    });
}

// The grid is rebuilt from fresh windows and tabs; a switcher closed meanwhile is left alone by `reload`.
Task<void> refreshThenReload(Weak weak, AppWindowStore& apps, TabStore& tabs) {
    // Only the switcher is held weakly here. The two stores are plain references used across the
    // awaits, so they must outlive this task.
    Task<void> windowsRead = apps.refresh();
    co_await std::move(windowsRead);
    Task<void> tabsRead = tabs.refreshIfOlder(WindowSwitcher::kTabsMaxAge);
    co_await std::move(tabsRead);
    if (auto switcher = weak.lock()) (*switcher)->reload();
}

}  // namespace

WindowSwitcher::WindowSwitcher(Parts parts)
    : pictures(parts.pictures),
      makeWindows(std::move(parts.makeWindows)),
      modifiersHeld([] { return platform::events().currentModifierFlags() & kModifiers; }),
      panel(parts.panel),
      hotkeys(parts.hotkeys),
      history(parts.history),
      tabs(parts.tabs),
      apps(parts.apps),
      cards(SwitcherCards::Source::of(*parts.panel.model)),
      self(std::make_shared<WindowSwitcher*>(this)) {
    // The handle is weak so that a query change after the switcher is gone does nothing.
    Weak weak = self;
    model.onQuery = [weak] {
        if (auto switcher = weak.lock()) (*switcher)->filter();
    };
}

WindowSwitcher::~WindowSwitcher() = default;

void WindowSwitcher::drive(SwitcherTouch& touch) {
    Weak weak = self;
    // Wraps an action so that it runs only while the switcher exists, passing the caller's
    // arguments through. isOpen is written out by itself below because it has to return an answer,
    // false once the switcher is gone.
    auto with = [weak](auto action) {
        return [weak, action](auto... arguments) {
            if (auto switcher = weak.lock()) action(**switcher, arguments...);
        };
    };
    touch.switcher = SwitcherTouch::Switcher{
        .isOpen = [weak] { auto switcher = weak.lock(); return switcher && (*switcher)->isOpen(); },
        .open = with([](WindowSwitcher& switcher) {
            switcher.panel.hide();
            switcher.open(false);
        }),
        .move = with([](WindowSwitcher& switcher, int steps) { switcher.move(steps, 0, false); }),
        .end = with([](WindowSwitcher& switcher) { switcher.end(); }),
        .confirm = with([](WindowSwitcher& switcher) { switcher.confirm(); }),
    };
}

// ----- Presses -----

void WindowSwitcher::hotkeyPressed(bool back) {
    // The windows-back shortcut is the windows keystroke with Shift, so both count the windows
    // binding's modifiers; Shift alone is no modifier to hold.
    std::optional<std::uint64_t> held;
    // Control with Shift leaves Control as the modifier to hold. Shift alone leaves 0, and then
    // held stays empty, just as when the shortcut is unbound.
    const auto& bindings = hotkeys.bindings();
    if (auto binding = bindings.find(HotkeyCenter::Target::windows()); binding != bindings.end())
        if (std::uint64_t flags = binding->second.modifiers & kModifiers & ~Hotkey::shift) held = flags;

    if (open_) {
        // A shortcut without modifiers can't be held: pressed again, it closes the switcher.
        if (!held) return end();
        // Counted before the move, so that the second press already makes letting go of the
        // modifiers confirm.
        notePress(held);
        move(back ? -1 : 1, 0, true);
        return;
    }
    panel.hide();
    // open returns early when there are no windows, leaving open_ false; counting the press then
    // would start a modifier watch with no grid to act on.
    open(back);
    if (open_) notePress(held);
}

// Counts the presses made during one hold of the modifiers. The first starts the watch and sets
// the count to 1, and later ones add to it. Press, press, let go gives 2, and released confirms;
// press, let go, press, let go gives 1 each time, and the grid stays open.
void WindowSwitcher::notePress(std::optional<std::uint64_t> modifiers) {
    if (modifiers && !ModifierWatch::isReleased(*modifiers, modifiersHeld())) {
        if (modifierWatch.isRunning()) {
            ++pressCount;
        } else {
            pressCount = 1;
            modifierWatch.start(*modifiers, [this] { return modifiersHeld(); }, [this] { released(); });
        }
        return;
    }
    // Let go before the press arrived: nothing to switch on.
    pressCount = 0;
    modifierWatch.stop();
}

void WindowSwitcher::released() {
    // Taken and reset in one step, so the next hold starts from 0 whether or not this one
    // confirms.
    int counted = std::exchange(pressCount, 0);
    modifierWatch.stop();
    // After a single press the grid stays open for keys and the pointer.
    if (counted >= 2 && open_) confirm();
}

// ----- Opening, rebuilding, closing -----

void WindowSwitcher::open(bool back) {
    // Where the user is now goes into the back history before any window moves; while the history
    // itself brings a place back, it records nothing.
    if (!history.burst()) history.noteCurrentIfUnrecorded();
    // On a closed switcher open_ is still false here, so the refilter this may set off returns at
    // once.
    model.setQuery("");
    std::vector<PanelModel::Item> items = cards.arranged();
    if (items.empty()) return;
    std::vector<WindowSwitcherModel::Card> made = cards.cards(items);
    // Stays 0, the first card, when no card carries the start id. Opening backwards begins at the
    // last card instead, which exists because the list is not empty.
    int selection = 0;
    if (back) {
        selection = static_cast<int>(made.size()) - 1;
    } else if (auto start = std::find_if(made.begin(), made.end(),
                                         [&](const auto& card) { return card.id() == cards.startID; });
               start != made.end()) {
        selection = static_cast<int>(start - made.begin());
    }
    model.setCards(std::move(made));
    model.setSelection(selection);
    open_ = true;
    scrolledDistance = {};
    // Comes before the pictures, because scale reads the panel's scale from the windows, which
    // show makes on the first opening.
    show();
    takePictures();
}

void WindowSwitcher::show() {
    // Made once and kept for later openings. Without a factory the pointer stays null, and the
    // model and selection still work with nothing on screen.
    if (!windows && makeWindows) windows = makeWindows(*this);
    std::optional<Screen> chosen = screen();
    Rect area = chosen ? chosen->visibleFrame : Rect{{0, 0}, {kFallbackWidth, kFallbackHeight}};

    int count = static_cast<int>(model.cards().size());
    // Each figure rests on the one before: the width limits the columns, the columns give the rows
    // needed, and the height limits how many of those rows show at once.
    int columns = SwitcherMetrics::columns(count, area.size.width);
    int rows = SwitcherMetrics::rowsNeeded(count, columns);
    int shown = SwitcherMetrics::rowsShown(rows, area.size.height);
    model.setColumns(columns);
    model.setRows(rows);
    model.setRowsShown(shown);
    model.setOffset(0);
    settleOffset();
    // Raised by one so that each opening gives a value different from the last, even when the
    // cards are the same.
    model.setFocusToken(model.focusToken() + 1);

    Size size = SwitcherMetrics::size(columns, rows, shown);
    shownArea = area;
    // Centred in the visible area and rounded to whole points: a panel 801 by 500 in an area of
    // 1440 by 900 at the origin starts at (320, 200), from 319.5 and 200.
    shownFrame = Rect{{std::round(area.midX() - size.width / 2), std::round(area.midY() - size.height / 2)}, size};
    // The full frame, not the visible area, since the zoom covers the display and is measured
    // against it.
    shownDisplay = chosen ? chosen->frame : area;

    installMonitors();
    if (windows) {
        std::vector<Rect> frames;
        for (const Screen& each : platform::screens().screens()) frames.push_back(each.frame);
        windows->showBackdrops(frames);
        windows->setPanelFrame(shownFrame);
        windows->enterPanel(platform::screens().reduceMotion() ? 0 : kEntrance);
        windows->makeKeyAndOrderFront();
    }
    Weak weak = self;
    // Scrolling over another app's window steps the grid too.
    if (auto global = platform::events().addGlobalMonitor(eventMask(EventType::scrollWheel), [weak](const Event& event) {
            if (auto switcher = weak.lock()) (*switcher)->scrolled(event);
        }))
        monitors.push_back(std::move(global));
    // The grid is already up with the windows known so far; this corrects it once fresh lists are
    // in.
    spawn(refreshThenReload(weak, apps, tabs));
}

void WindowSwitcher::reload() {
    if (!open_) return;
    std::vector<WindowSwitcherModel::Card> made = cards.cards(cards.listed(model.query()));
    // The same windows and pins: nothing to redraw and no pictures to take again.
    if (sameCards(made, model.cards())) return;

    std::optional<std::string> pickedID;
    if (auto picked = model.picked()) pickedID = picked->id();
    int count = static_cast<int>(made.size());
    // Used when the picked window is gone: the selection stays at its position, or moves to the
    // last card. Position 4 of five cards becomes 3 when four remain. The inner max keeps the
    // upper bound at 0 for an empty list, as clamp needs bounds in order.
    int selection = std::clamp(model.selection(), 0, std::max(count - 1, 0));
    // Looked up by id, because a window that opened, closed or changed place can shift the picked
    // card's index.
    if (pickedID)
        if (auto found = std::find_if(made.begin(), made.end(), [&](const auto& card) { return card.id() == *pickedID; });
            found != made.end())
            selection = static_cast<int>(found - made.begin());
    model.setCards(std::move(made));
    model.setSelection(selection);
    settleOffset();
    takePictures();
    if (model.isZoomed() && !placeZoom()) zoomOut();
}

void WindowSwitcher::filter() {
    if (!open_) return;
    zoomOut();
    // The pictures of every window were asked for at opening.
    cards.filter(model);
}

void WindowSwitcher::end() {
    // Cleared first, so that if taking the panel off screen reports a lost key focus, resignedKey
    // finds the switcher closed and does not end it a second time.
    open_ = false;
    pressCount = 0;
    modifierWatch.stop();
    monitors.clear();
    // Stops the running round only; the small pictures already stored stay for the next opening.
    // The large ones are dropped below, together with their key list, since the two must match.
    pictures.stop();
    pictures.stopSharpening();
    pictures.sharp.set({});
    pictures.sharpOrder.clear();
    model.setZoomed(false);
    // The zoom panel is ordered out right here, so the delayed order-out is no longer needed.
    zoomOrderOut.cancel();
    scrolledDistance = {};
    if (!windows) return;
    windows->orderOutZoom();
    windows->hideBackdrops();
    windows->orderOutPanel();
}

void WindowSwitcher::confirm() {
    if (!open_) return;
    auto picked = model.picked();
    if (!picked) return;
    // The switcher is closed before the panel model acts on the window, so its panel and monitors
    // are out of the way by then. With no card picked, as when a query matches nothing, the grid
    // stays open.
    end();
    panelModel().confirm(picked->item);
}

void WindowSwitcher::move(int dx, int dy, bool wraps) {
    if (model.cards().empty()) return;
    model.move(dx, dy, wraps);
    // The large picture follows the selection, or leaves when the new card has none yet.
    if (model.isZoomed() && !placeZoom()) zoomOut();
}

void WindowSwitcher::select(int index) {
    model.setSelection(index);
}

void WindowSwitcher::settleOffset() { model.settleOffset(); }

// ----- Pictures -----

void WindowSwitcher::takePictures() {
    // Every window's picture, in ranking order, whatever is typed: typing then needs none.
    std::vector<PictureRequest> requests;
    for (const PanelModel::Item& item : panelModel().ranking().switcherWindows().items)
        if (auto asked = request(item)) requests.push_back(std::move(*asked));
    // fill takes the first 40 requests, so with 45 windows the five ranked last go without a
    // picture. It also drops stored pictures that are not asked for, such as that of an app window
    // minimized since the last opening.
    pictures.fill(std::move(requests), scale());
}

std::optional<PictureRequest> WindowSwitcher::request(const PanelModel::Item& item) {
    return item.visit(
        [&](const BrowserWindow& window) -> std::optional<PictureRequest> {
            // No window number is set for a browser window; its process, last frame and active
            // tab's title are filled in where known. The key is the item's id, and placeZoom looks
            // the picture up by the card's id, so the two must agree.
            PictureRequest asked{.key = item.id(), .bundleID = window.browser.bundleID};
            if (auto source = tabs.source(window.browser)) {
                if (auto app = source->runningApp()) asked.pid = app->pid;
                asked.frame = source->lastFrame(window.windowID);
            }
            if (auto active = window.active()) asked.title = active->title;
            return asked;
        },
        [&](const AppWindow& window) -> std::optional<PictureRequest> {
            // A minimized window shows nothing to capture.
            if (window.isMinimized) return std::nullopt;
            return PictureRequest{.key = item.id(),
                                  .windowID = window.windowID,
                                  .pid = window.pid,
                                  .bundleID = window.bundleID,
                                  .frame = window.frame,
                                  .title = window.title};
        },
        [](const WindowlessRow auto&) -> std::optional<PictureRequest> { return std::nullopt; });
}

double WindowSwitcher::scale() const {
    if (windows)
        if (auto found = windows->panelScale()) return *found;
    // Used when there are no windows yet or the panel reports no scale.
    return 2;
}

// ----- Pins and the context click -----

std::vector<PanelModel::Action> WindowSwitcher::pinMenu(const WindowSwitcherModel::Card& card) {
    PinStore& pins = panelModel().pins;
    PanelModel::Action line = SwitcherPins::menuLine(pins.pinForWindow(card.id()).has_value(), pins.pins().size());
    Weak weak = self;
    // Keeps the id by value rather than the card, which a reload may replace while the menu is
    // open.
    line.run = [weak, id = card.id()] {
        if (auto switcher = weak.lock()) (*switcher)->togglePin(id);
    };
    return {std::move(line)};
}

void WindowSwitcher::togglePin(const std::optional<std::string>& itemID) {
    if (!open_) return;
    // Without an id the picked card is meant. Either way the target is looked up among the cards
    // shown now, and a window that left the grid in the meantime is ignored.
    std::optional<std::string> target = itemID;
    if (!target)
        if (auto picked = model.picked()) target = picked->id();
    if (!target) return;
    const auto& shown = model.cards();
    auto card = std::find_if(shown.begin(), shown.end(), [&](const auto& each) { return each.id() == *target; });
    if (card == shown.end()) return;

    // Every slot taken: the refusal is heard, and the cards are rebuilt all the same.
    panelModel().togglePin(card->item);
    // The changed pin number makes sameCards fail, so the cards are rebuilt although the windows
    // are the same.
    reload();
}

// Returns false when the click was not used: the switcher is closed or zoomed, or the point lies
// on no card. The card is selected first, so the menu visibly belongs to it.
bool WindowSwitcher::contextClick(Point inPanel) {
    if (!open_ || model.isZoomed()) return false;
    auto index = model.cardAt(inPanel);
    if (!index) return false;
    select(*index);
    if (windows) windows->popUpMenu(pinMenu(model.cards()[*index]), inPanel);
    return true;
}

// ----- Screens -----

std::optional<Screen> WindowSwitcher::screen() {
    std::vector<Screen> screens = platform::screens().screens();
    if (auto front = platform::workspace().frontmostApplication()) {
        // The list runs front to back, so the first layer 0 window of the front application is its
        // frontmost ordinary one. If there is none, or its centre lies on no screen, the display
        // under the pointer is taken, then the main screen.
        auto listed = platform::windowServer().windowList({.onScreenOnly = true, .excludeDesktopElements = true});
        if (listed) {
            auto window = std::find_if(listed->begin(), listed->end(), [&](const WindowInfo& info) {
                return info.ownerPid == front->pid && info.layer == 0;
            });
            if (window != listed->end()) {
                // Built in the order of screens, so the index found in one is valid in the other.
                std::vector<Rect> frames;
                for (const Screen& each : screens) frames.push_back(each.frame);
                if (auto index = screen(window->bounds, frames)) return screens[*index];
            }
        }
    }
    Point pointer = platform::screens().pointerLocation();
    for (const Screen& each : screens)
        if (each.frame.contains(pointer)) return each;
    return platform::screens().mainScreen();
}

std::optional<std::size_t> WindowSwitcher::screen(const Rect& holding, const std::vector<Rect>& among) {
    if (among.empty()) return std::nullopt;
    // The window list's y runs down from the first screen's top edge.
    Point centre{holding.midX(), among.front().maxY() - holding.midY()};
    for (std::size_t index = 0; index < among.size(); ++index)
        if (among[index].contains(centre)) return index;
    return std::nullopt;
}

// ----- Input -----

void WindowSwitcher::installMonitors() {
    Weak weak = self;
    // The keys typed into the panel, before its search field sees them.
    if (auto keys = platform::events().addLocalMonitor(eventMask(EventType::keyDown), [weak](const Event& event) -> std::optional<Event> {
            auto switcher = weak.lock();
            if (!switcher) return event;
            WindowSwitcher& own = **switcher;
            // Keys go through untouched unless the switcher's panel has the keyboard, so the
            // program's other windows keep theirs. Returning the event passes it on; returning
            // nothing swallows it.
            if (!own.windows || !own.windows->isKey()) return event;
            if (own.handle(event)) return std::nullopt;
            return event;
        }))
        monitors.push_back(std::move(keys));
}

bool WindowSwitcher::handle(const Event& event) {
    using Action = SwitcherKeys::Action;
    // The decision is made from a snapshot of the state before any action runs. Its consumed flag,
    // not the action, tells the monitor whether to keep the key from the search field.
    SwitcherKeys::Decision decision = SwitcherKeys::decide(
        {.keyCode = event.keyCode, .modifierFlags = event.modifierFlags, .isARepeat = event.isARepeat},
        {.isOpen = open_,
         .watchRunning = modifierWatch.isRunning(),
         .queryIsEmpty = model.query().empty(),
         .isZoomed = model.isZoomed()});
    switch (decision.action) {
    case Action::none: break;
    case Action::togglePin: togglePin(std::nullopt); break;
    case Action::confirm: confirm(); break;
    case Action::move: move(decision.dx, decision.dy, true); break;
    case Action::zoomIn: zoomIn(); break;
    case Action::zoomOut: zoomOut(); break;
    case Action::end: end(); break;
    // Emptying the query refilters through its change action.
    case Action::clearQuery: model.setQuery(""); break;
    }
    return decision.consumed;
}

void WindowSwitcher::scrolled(const Event& event) {
    scroll(event.scrollingDeltaX, event.scrollingDeltaY, event.hasPreciseScrollingDeltas, began(event.phase),
           event.momentumPhase != EventPhase::none);
}

// The outcome is either a new offset, which scrolls the grid, or whole steps, which move the
// selection. Two steps to the left come as dx -2 and run as two moves of -1, each without
// wrapping, so scrolling stops at the edges where the arrow moves wrap.
void WindowSwitcher::scroll(double dx, double dy, bool precise, bool starts, bool momentum) {
    if (!open_) return;
    SwitcherScroll::Outcome outcome = SwitcherScroll::apply(
        {.dx = dx, .dy = dy, .precise = precise, .began = starts, .momentum = momentum},
        {.overflows = model.overflows(), .offset = model.offset(), .largestOffset = model.largestOffset()},
        scrolledDistance);
    // Carried into the next event, so that small movements can add up to a step; open and end
    // reset it.
    scrolledDistance = outcome.scrolled;
    if (outcome.offset) return model.setOffset(*outcome.offset);
    for (int step = 0; step < std::abs(outcome.dx); ++step) move(outcome.dx > 0 ? 1 : -1, 0, false);
    for (int step = 0; step < std::abs(outcome.dy); ++step) move(0, outcome.dy > 0 ? 1 : -1, false);
}

void WindowSwitcher::pointerMoved(Point inPanel) {
    if (!open_) return;
    auto index = model.cardAt(inPanel);
    // Movement within the selected card changes nothing, so the model is written to only when the
    // pointer reaches another card.
    if (index && *index != model.selection()) select(*index);
}

void WindowSwitcher::choose(int index) {
    // An index outside the current cards is ignored, which also covers an empty grid.
    if (!open_ || index < 0 || index >= static_cast<int>(model.cards().size())) return;
    select(index);
    confirm();
}

void WindowSwitcher::backdropClicked() {
    if (open_) end();
}

void WindowSwitcher::resignedKey() {
    if (open_) end();
}

// ----- Zoom -----

bool WindowSwitcher::placeZoom() {
    auto picked = model.picked();
    if (!picked) return false;
    auto picture = pictures.image(picked->id());
    if (!picture) return false;
    auto asked = request(picked->item);
    if (!asked) return false;

    Size window = SwitcherMetrics::zoomWindow({static_cast<double>(picture->width), static_cast<double>(picture->height)},
                                              asked->frame);
    Size large = SwitcherMetrics::zoomPicture(window, shownArea.size);
    model.setZoomTarget(SwitcherMetrics::zoomTarget(SwitcherMetrics::zoomFrame(large), shownArea, shownDisplay));
    model.setZoomOrigin(
        SwitcherMetrics::zoomOrigin(model.selection(), model.columns(), model.offset(), shownFrame, shownDisplay));
    // The sharp picture is taken at the size it is shown at.
    double pixels = scale();
    // Points become pixels: a picture shown at 800 by 500 is asked for at 1600 by 1000 on a scale
    // of 2. Each call replaces the round before it, so moving quickly through the cards leaves
    // only the last request running.
    pictures.sharpen(std::move(*asked), {large.width * pixels, large.height * pixels});
    return true;
}

void WindowSwitcher::zoomIn() {
    if (!open_ || model.isZoomed() || !placeZoom()) return;
    // A zoom-out just before may still have its order-out pending, and the panel is about to be
    // used again.
    zoomOrderOut.cancel();
    // The switcher panel keeps the keyboard, so its keys keep working over the zoom.
    if (windows) windows->showZoom(shownDisplay);
    model.setZoomed(true);
}

void WindowSwitcher::zoomOut() {
    if (!model.isZoomed()) return;
    // Cleared before the timer is set, as the timer's check reads it. Large pictures already
    // stored stay until the switcher ends.
    model.setZoomed(false);
    pictures.stopSharpening();
    Weak weak = self;
    // The zoom view shrinks back to the card first; zoomed again meanwhile, the panel stays.
    zoomOrderOut = MainLoop::current().after(kZoomOrderOut, [weak] {
        auto switcher = weak.lock();
        if (!switcher) return;
        WindowSwitcher& own = **switcher;
        if (!own.model.isZoomed() && own.windows) own.windows->orderOutZoom();
    });
}

// A click on the zoomed card confirms it like the confirm key; a click beside it only returns to
// the grid, which stays open.
void WindowSwitcher::zoomClicked(bool onCard) {
    if (!model.isZoomed()) return;
    if (onCard)
        confirm();
    else
        zoomOut();
}

}  // namespace norvale
