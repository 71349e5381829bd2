/*
 * Steps through the windows of one display with a shortcut, raises each window it settles on and
 * shows a strip of the stops meanwhile. scope pairs the panel's rows with the window server's
 * windows, fits them into a lasting order and filters that order down to the stops; step then
 * walks those stops for the length of a burst. Raises run one after another, with a single waiting
 * place. The strip comes up through a press or through holding the shortcut's modifiers, and
 * hiding it clears the stops but leaves the order alone.
 */
#include "Switcher/WindowChain.h"

#include "Model/AppWindow.h"
#include "Model/TabStore.h"
#include "Tab/BrowserWindow.h"
#include "Panel/PanelController.h"
#include "Panel/RowRunner.h"
#include "Panel/WindowRanking.h"
#include "Platform/Events.h"
#include "Platform/Platform.h"
#include "Platform/Screens.h"
#include "Platform/Workspace.h"
#include "Switcher/PictureCandidate.h"
#include "Switcher/PictureRequest.h"
#include "Switcher/ScreenPictureSource.h"
#include "Switcher/WindowSwitcher.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace norvale {

namespace {

// A window the server gives no number for sorts after every numbered one.
constexpr std::uint32_t kNoNumber = std::numeric_limits<std::uint32_t>::max();

// The order of the platform's list is kept: the index displayOf finds here is used on the screen
// list again in present.
std::vector<Rect> screenFrames() {
    std::vector<Rect> frames;
    for (const Screen& screen : Platform::current().screens->screens()) frames.push_back(screen.frame);
    return frames;
}

std::optional<std::int32_t> frontmostPID() {
    auto front = Platform::current().workspace->frontmostApplication();
    if (!front) return std::nullopt;
    return front->pid;
}

// Gathers what can be known of a browser window for the pairing. Process and frame stay unset
// without a source for the browser, the title without an active tab, and no window number is given
// at all.
PictureRequest requestFor(const BrowserWindow& window, const std::string& key, const WindowChain::Lookups& lookups) {
    PictureRequest request{.key = key, .bundleID = window.browser.bundleID};
    if (auto source = lookups.source ? lookups.source(window.browser) : nullptr) {
        if (auto app = source->runningApp()) request.pid = app->pid;
        request.frame = source->lastFrame(window.windowID);
    }
    if (auto tab = window.active()) request.title = tab->title;
    return request;
}

}  // namespace

// The source lookup captures the store by reference, so the store must outlive these lookups. An
// app with an empty bundle identifier counts as having none.
WindowChain::Lookups WindowChain::Lookups::of(TabStore& tabs) {
    return {
        .source = [&tabs](const BrowserKind& kind) { return tabs.source(kind); },
        .bundleOf = [](std::int32_t pid) -> std::optional<std::string> {
            auto app = Platform::current().workspace->runningApplication(pid);
            if (!app || app->bundleIdentifier.empty()) return std::nullopt;
            return app->bundleIdentifier;
        },
    };
}

// With these lookups a browser window's request carries no process and no frame, and a window
// without a bundle identifier keeps none.
WindowChain::Lookups WindowChain::Lookups::none() {
    return {.source = [](const BrowserKind&) { return std::shared_ptr<BrowserSource>{}; },
            .bundleOf = [](std::int32_t) { return std::optional<std::string>{}; }};
}

// Missing hooks get defaults: mayShow answers true and bindings is an empty set. makePanel may
// stay empty, and the chain then steps and raises without a strip. The shared pointer in self
// holds the chain's address; raises and fades keep weak references to it and take its expiry as
// the sign that the chain is gone.
WindowChain::WindowChain(Lookups lookups, Hooks hooks)
    : onScreen([] { return readScreen({.onScreenOnly = true, .excludeDesktopElements = true}); }),
      readAll([] { return readScreen({.excludeDesktopElements = true}); }),
      displays(&screenFrames),
      frontPID(&frontmostPID),
      mayShow(hooks.mayShow ? std::move(hooks.mayShow) : [] { return true; }),
      keyIsDown([](std::uint16_t code) { return platform::events().keyState(code); }),
      modifiersHeld([] { return platform::events().currentModifierFlags() & Hotkey::keystrokeMask; }),
      repeatDelay([] { return platform::events().keyRepeatDelay(); }),
      repeatInterval([] { return platform::events().keyRepeatInterval(); }),
      bindings(hooks.bindings ? std::move(hooks.bindings) : [] { return HotkeyCenter::Bindings{}; }),
      makePanel(std::move(hooks.makePanel)),
      lookups(std::move(lookups)),
      logger(kBundleIdentifier, "Chain"),
      self(std::make_shared<WindowChain*>(this)) {
    if (!hooks.panel.expired()) connect(std::move(hooks.panel));
}

namespace {

// The panel's row runner brings the row forward, without showing or hiding the panel; the model lives
// until it is done.
Task<void> raiseRow(std::weak_ptr<PanelModel> panel, PanelModel::Item item) {
    // If the panel's model is gone the task just ends, and the chain goes on as after a finished
    // raise.
    auto model = panel.lock();
    if (!model) co_return;
    auto raising = model->runner().raise(std::move(item));
    co_await std::move(raising);
}

}  // namespace

// Both functions hold the model weakly, so the chain does not keep it alive. Once it is gone, rows
// gives an empty list and raise does nothing.
void WindowChain::connect(std::weak_ptr<PanelModel> panel) {
    rows = [panel] {
        auto model = panel.lock();
        return model ? model->ranking().switcherWindows().items : std::vector<Item>{};
    };
    raise = [panel](Item item) { return raiseRow(panel, std::move(item)); };
}

namespace {

std::vector<std::string> idsOf(const std::vector<PanelModel::Item>& rows) {
    std::vector<std::string> ids;
    ids.reserve(rows.size());
    for (const auto& row : rows) ids.push_back(row.id());
    return ids;
}

}  // namespace

// An empty order is left empty for scope to seed by window number; merging into it here would fill
// it from the ranking alone, and scope would then skip the seeding.
void WindowChain::windowsChanged() {
    if (orderField.peek().empty()) return;
    orderField.set(merged(orderField.peek(), idsOf(rows())));
}

// Keeps the windows of layer 0, the normal window level, in the server's order, which scope relies
// on when it takes the first fitting window as the front one. A failed read counts as no windows.
// The bundle identifier is left for match to look up.
std::vector<WindowChain::ScreenWindow> WindowChain::readScreen(WindowListOptions options) {
    auto list = Platform::current().windowServer->windowList(options);
    if (!list) return {};
    std::vector<ScreenWindow> windows;
    for (const WindowInfo& info : *list) {
        if (info.layer != 0) continue;
        windows.push_back({.id = info.number, .pid = info.ownerPid, .frame = info.bounds, .title = info.name});
    }
    return windows;
}

// Pairs rows with server windows and returns window numbers by row id. Rows without a window of
// their own send no request; app windows bring the number they already know, browser windows only
// their other traits.
std::map<std::string, std::uint32_t> WindowChain::match(const std::vector<Item>& rows,
                                                        const std::vector<ScreenWindow>& windows,
                                                        const Lookups& lookups) {
    std::vector<PictureRequest> requests;
    for (const Item& row : rows) {
        row.visit([&](const BrowserWindow& window) { requests.push_back(requestFor(window, row.id(), lookups)); },
                  [&](const AppWindow& app) {
                      requests.push_back({.key = row.id(),
                                          .windowID = app.windowID,
                                          .pid = app.pid,
                                          .bundleID = app.bundleID,
                                          .frame = app.frame,
                                          .title = app.title});
                  },
                  [](const WindowlessRow auto&) {});
    }
    std::vector<PictureCandidate> candidates;
    candidates.reserve(windows.size());
    for (const ScreenWindow& window : windows) {
        auto bundleID = window.bundleID;
        if (!bundleID && lookups.bundleOf) bundleID = lookups.bundleOf(window.pid);
        candidates.push_back(
            {.windowID = window.id, .pid = window.pid, .bundleID = bundleID, .frame = window.frame, .title = window.title});
    }
    return ScreenPictureSource::assign(requests, candidates);
}

// A repeated id would make one window two stops, so each id is kept once, at its first place.
std::vector<std::string> WindowChain::merged(const std::vector<std::string>& old, const std::vector<std::string>& ids) {
    // These sets hold views into the strings of old and ids, which must stay unchanged while the
    // sets are in use.
    std::unordered_set<std::string_view> inNew(ids.begin(), ids.end());
    std::vector<std::string> remaining;
    std::unordered_set<std::string_view> kept;
    for (const auto& id : old) {
        if (inNew.contains(id) && kept.insert(id).second) remaining.push_back(id);
    }
    std::vector<std::string> fresh;
    // A copy, because kept must go on meaning the survivors of the old order: the search for the
    // insertion point below relies on it.
    std::unordered_set<std::string_view> taken = kept;
    for (const auto& id : ids) {
        if (taken.insert(id).second) fresh.push_back(id);
    }
    if (fresh.empty()) return remaining;

    // After the best-ranked window the order already holds; new windows land next to the one they
    // most likely came from, the newest nearest to it.
    auto insertAt = remaining.end();
    // With old [A, B, C] and ids [D, B, E, A], C drops out, B is the first id already held, and
    // the result is [A, B, E, D]. If nothing survives, the place stays at the end of an empty
    // list.
    for (const auto& id : ids) {
        if (!kept.contains(id)) continue;
        insertAt = std::next(std::find(remaining.begin(), remaining.end(), id));
        break;
    }
    remaining.insert(insertAt, fresh.rbegin(), fresh.rend());
    return remaining;
}

// Rows sort by window number; rows with equal numbers (the unnumbered ones above all, since browser
// windows often come without one) keep their places in the ranking, except that each browser's own
// windows are put in the order of that browser's window ids within the places they already take. Sorting
// equal numbers by window id only between windows of one browser, and by place otherwise, would be no
// order at all: X5 before Y by place, Y before X1 by place, X1 before X5 by id.
std::vector<std::string> WindowChain::seeded(const std::vector<Item>& rows,
                                             const std::map<std::string, std::uint32_t>& ids) {
    auto numberOf = [&](const Item& row) {
        auto found = ids.find(row.id());
        return found == ids.end() ? kNoNumber : found->second;
    };
    // Indexes are sorted instead of rows, and the stable sort keeps rows with equal numbers in
    // ranking order.
    std::vector<std::size_t> sorted(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) sorted[i] = i;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](std::size_t a, std::size_t b) { return numberOf(rows[a]) < numberOf(rows[b]); });

    // Each pass handles one run of equal numbers, from start up to but not including end.
    for (std::size_t start = 0; start < sorted.size();) {
        std::size_t end = start + 1;
        while (end < sorted.size() && numberOf(rows[sorted[end]]) == numberOf(rows[sorted[start]])) ++end;
        // Within one number: each browser's slots, refilled with its windows by window id.
        std::vector<bool> done(end - start, false);
        // Say X5, Y, X1 share a run, X being one browser: X owns the first and third slots, its
        // windows sort to X1, X5, and the run becomes X1, Y, X5. App windows are skipped and stay
        // where they are.
        for (std::size_t slot = start; slot < end; ++slot) {
            const auto* first = rows[sorted[slot]].as<BrowserWindow>();
            if (!first || done[slot - start]) continue;
            std::vector<std::size_t> slots;
            for (std::size_t other = slot; other < end; ++other) {
                const auto* window = rows[sorted[other]].as<BrowserWindow>();
                if (window && window->browser == first->browser) slots.push_back(other);
            }
            std::vector<std::size_t> members;
            // Copied out first, since the refill below overwrites the same slots.
            for (std::size_t other : slots) members.push_back(sorted[other]);
            std::stable_sort(members.begin(), members.end(), [&](std::size_t a, std::size_t b) {
                return rows[a].as<BrowserWindow>()->windowID < rows[b].as<BrowserWindow>()->windowID;
            });
            for (std::size_t k = 0; k < slots.size(); ++k) {
                sorted[slots[k]] = members[k];
                done[slots[k] - start] = true;
            }
        }
        start = end;
    }

    std::vector<std::string> order;
    order.reserve(rows.size());
    for (std::size_t index : sorted) order.push_back(rows[index].id());
    return order;
}

// A window belongs to the display that holds its centre, even if it reaches into another. The
// first display must be the primary one, as its top edge turns the y axis: with a top at 1080, a
// window centre at 200 from the top becomes 880. A centre outside every display gives none.
std::optional<std::size_t> WindowChain::displayOf(const Rect& frame, const std::vector<Rect>& displays) {
    if (displays.empty()) return std::nullopt;
    // The window server counts y down from the primary display's top edge.
    Point centre{frame.midX(), displays.front().maxY() - frame.midY()};
    for (std::size_t i = 0; i < displays.size(); ++i) {
        if (displays[i].contains(centre)) return i;
    }
    return std::nullopt;
}

// Works out the stops and the current one from a single reading of rows and windows. The front
// window decides the display; rows paired with a window on that display become stops, in the
// order's sequence.
void WindowChain::scope() {
    const std::vector<Item> windowRows = rows();
    const std::vector<ScreenWindow> shown = onScreen();
    const auto numbers = match(windowRows, shown, lookups);

    if (!orderField.peek().empty()) {
        orderField.set(merged(orderField.peek(), idsOf(windowRows)));
    } else {
        // A window off screen now still takes its place in the order; the on-screen pairing wins.
        auto seedNumbers = numbers;
        for (const auto& [id, number] : match(windowRows, readAll(), lookups)) seedNumbers.emplace(id, number);
        orderField.set(seeded(windowRows, seedNumbers));
    }

    // The maps below point into windowRows and shown, so neither vector may change before the
    // stops are copied out.
    std::unordered_map<std::string, const Item*> rowByID;
    for (const Item& row : windowRows) rowByID.emplace(row.id(), &row);
    std::unordered_map<std::uint32_t, const ScreenWindow*> shownByNumber;
    for (const ScreenWindow& window : shown) shownByNumber.emplace(window.id, &window);
    std::unordered_map<std::string, const ScreenWindow*> windowOfRow;
    std::unordered_set<std::uint32_t> rowNumbers;
    // Only windows that belong to a row are noted, so a window without a row can neither be the
    // front one nor become a stop.
    for (const auto& [id, number] : numbers) {
        auto found = shownByNumber.find(number);
        if (found == shownByNumber.end()) continue;
        windowOfRow.emplace(id, found->second);
        rowNumbers.insert(number);
    }

    const ScreenWindow* front = nullptr;
    // The first paired window of the frontmost app is taken; if that app has none, the first
    // paired window of any app.
    if (auto pid = frontPID()) {
        for (const ScreenWindow& window : shown) {
            if (window.pid == *pid && rowNumbers.contains(window.id)) {
                front = &window;
                break;
            }
        }
    }
    if (!front) {
        for (const ScreenWindow& window : shown) {
            if (rowNumbers.contains(window.id)) {
                front = &window;
                break;
            }
        }
    }

    const std::vector<Rect> frames = displays();
    // Without a front window no row is paired either, so the stops come out empty.
    displayIndex = front ? displayOf(front->frame, frames) : std::nullopt;

    std::vector<Stop> stops;
    std::optional<std::size_t> current;
    // A row with no window on screen is passed over but keeps its place in the order for later.
    for (const auto& id : orderField.peek()) {
        auto row = rowByID.find(id);
        auto window = windowOfRow.find(id);
        if (row == rowByID.end() || window == windowOfRow.end()) continue;
        if (const auto* app = row->second->as<AppWindow>(); app && (app->isMinimized || app->isHidden)) continue;
        if (displayOf(window->second->frame, frames) != displayIndex) continue;
        // The size before the push is the index this stop is about to get.
        if (front && !current && window->second->id == front->id) current = stops.size();
        stops.push_back({*row->second});
    }
    stopsField.set(std::move(stops));
    currentField.set(current);
}

// Stepping.

void WindowChain::press(int step, std::uint16_t key) {
    // The press shows the strip itself, so the delayed show for held modifiers is no longer
    // wanted.
    holdWork.cancel();
    // The system sends the shortcut again while its key stays down; the chain's own repeat steps instead.
    if (heldKey && heldKey->code == key) return;
    this->step(step);
    startRepeat(key, step);
}

// Moves the mark at once and leaves the raise to run behind it, so quick presses count from the
// last stop chosen, not from the window that has come forward so far. With no stops nothing is
// raised or shown.
void WindowChain::step(int by) {
    // The stops are worked out once a burst: the windows raised meanwhile must not reorder them.
    if (!burstUntil || *burstUntil < MainLoop::current().now() || stopsField.peek().empty()) scope();
    const auto count = stopsField.peek().size();
    if (count == 0) return;
    const std::size_t index = stepped(currentField.peek(), by, count);
    currentField.set(index);
    request(stopsField.peek()[index].item);
    show();
}

// Wraps at both ends; the second remainder is there because C++ gives a negative one for negative
// numbers. With 4 stops, 3 plus 1 gives 0, and 0 minus 1 gives (-1 + 4) % 4 = 3. Without a current
// stop, a step of 1 starts at 0 and a step of -1 at 3. The count must not be 0; step checks that.
std::size_t WindowChain::stepped(std::optional<std::size_t> current, int by, std::size_t count) {
    const auto n = static_cast<long long>(count);
    const long long base = current ? static_cast<long long>(*current) : (by > 0 ? -1 : n);
    return static_cast<std::size_t>(((base + by) % n + n) % n);
}

// The chain repeats a held key itself, at the user's key-repeat pace: a hot key sends no repeats.
void WindowChain::startRepeat(std::uint16_t code, int by) {
    repeatTimer.cancel();
    heldKey = Held{code, by};
    const std::uint64_t modifiers = repeatModifiers(bindings(), by);
    repeatTimer = MainLoop::current().after(repeatDelay(), [this, code, by, modifiers] { repeatTick(code, by, modifiers); });
}

// Goes on while the key and all the wanted modifiers are down; extra modifiers do not stop it.
// Each tick sets the next timer itself, so returning early ends the repeat.
void WindowChain::repeatTick(std::uint16_t code, int by, std::uint64_t modifiers) {
    if (!keyIsDown(code) || (modifiersHeld() & modifiers) != modifiers) {
        stopRepeat();
        return;
    }
    step(by);
    repeatTimer = MainLoop::current().after(repeatInterval(), [this, code, by, modifiers] { repeatTick(code, by, modifiers); });
}

// Clearing heldKey matters as much as the timer: while it is set, press ignores the same key.
void WindowChain::stopRepeat() {
    repeatTimer.cancel();
    heldKey.reset();
}

// The next-window binding decides, and the previous-window one stands in if there is none. 0 means
// there is nothing to hold, and flagsChanged then does nothing.
std::uint64_t WindowChain::holdModifiers(const HotkeyCenter::Bindings& bindings) {
    auto binding = bindings.find(HotkeyCenter::Target::nextWindow());
    if (binding == bindings.end()) binding = bindings.find(HotkeyCenter::Target::previousWindow());
    return binding == bindings.end() ? 0 : binding->second.modifiers & Hotkey::keystrokeMask;
}

// Only the four modifiers are ever read back as held, so a stored binding's other bits would stop every
// repeat before its first step.
std::uint64_t WindowChain::repeatModifiers(const HotkeyCenter::Bindings& bindings, int by) {
    // An unbound target falls back to control and option, so its repeat still ends when those are
    // let go.
    const auto target = by < 1 ? HotkeyCenter::Target::previousWindow() : HotkeyCenter::Target::nextWindow();
    auto binding = bindings.find(target);
    if (binding == bindings.end()) return Hotkey::control | Hotkey::option;
    return binding->second.modifiers & Hotkey::keystrokeMask;
}

// Raising, one window at a time: presses made meanwhile leave only their latest window waiting.

void WindowChain::request(Item item) {
    // If B, C and D are asked for while A is being raised, each replaces the one before, and only
    // D is raised after A.
    if (!raising) {
        start(std::move(item));
    } else {
        waiting = std::move(item);
    }
}

void WindowChain::start(Item item) {
    // Set before the task is spawned, because the task clears it at its end and requests made
    // until then must wait.
    raising = item;
    spawn(raiseAndGoOn(self, std::move(item)));
}

// Raises one window, then starts the one left waiting. The chain may be destroyed during the
// raise, so it is looked up again afterwards.
Task<void> WindowChain::raiseAndGoOn(std::weak_ptr<WindowChain*> chain, Item item) {
    const double began = MainLoop::current().uptime();
    {
        auto alive = chain.lock();
        if (!alive) co_return;
        auto raising = (*alive)->raise(item);
        // Let go before the wait: held across it, this pointer would keep the chain's address
        // alive after the chain itself is gone, and the second lock would succeed on a dead
        // object.
        alive.reset();
        co_await std::move(raising);
    }
    auto alive = chain.lock();
    if (!alive) co_return;
    WindowChain& self = **alive;
    const double elapsed = MainLoop::current().uptime() - began;
    if (elapsed > kSlowRaise) {
        self.logger.notice("Raising a window of {} took {} ms", raisedName(item), static_cast<long>(elapsed * 1000));
    }
    // Cleared before the next start, which marks its own window as being raised.
    self.raising.reset();
    if (auto next = std::exchange(self.waiting, std::nullopt)) self.start(std::move(*next));
}

// Gives the name of the app or browser; the window's title does not go into the log line.
std::string WindowChain::raisedName(const Item& item) {
    return item.visit([](const AppWindow& app) { return app.appName; },
                      [](const BrowserWindow& window) { return window.browser.name; },
                      [](const WindowlessRow auto&) { return std::string("?"); });
}

// Showing and hiding.

void WindowChain::show() {
    hideWork.cancel();
    if (heldDown) {
        // Held: the burst lasts until a modifier is let go.
        burstUntil = std::numeric_limits<double>::infinity();
    } else {
        burstUntil = MainLoop::current().now() + kBurst;
        hideWork = MainLoop::current().after(kBurst, [this] { hide(); });
    }
    present();
}

// The panel is made at the first showing and kept. Even without one, showing and the strip's width
// are updated, so hide still clears the stops.
void WindowChain::present() {
    if (!panel && makePanel) panel = makePanel(*this);
    showing = true;
    Screens& screens = platform::screens();
    const Rect area = indicatorArea(screens.screens(), displayIndex, WindowSwitcher::screen());
    widthField.set(area.size.width);
    if (!panel) return;
    // Counts up at each showing, which is how the end of a fade can tell that the strip came back
    // meanwhile.
    ++presentations;
    const Rect target = indicatorFrame(area, stopsField.peek().size());
    // A strip that is hidden or partly faded enters again from 8 units off its place and fully
    // transparent. One that is fully shown, or any under reduced motion, goes straight to its
    // place.
    if ((!panel->isVisible() || panel->alpha() < 1) && !screens.reduceMotion()) {
        panel->setFrame(Rect{{target.origin.x, target.origin.y - 8}, target.size}, false);
        panel->setAlpha(0);
        panel->orderFrontRegardless();
        panel->enter(target, kEntrance);
    } else {
        panel->setFrame(target, true);
        panel->setAlpha(1);
        panel->orderFrontRegardless();
    }
}

// Ends the burst at once, so a step during the fade works out new stops. The old stops stay until
// the fade is over, so the strip does not empty while still visible.
void WindowChain::hide() {
    hideWork.cancel();
    burstUntil.reset();
    if (!showing) return;
    if (!panel) {
        faded();
        return;
    }
    const std::uint64_t fadeOf = presentations;
    std::weak_ptr<WindowChain*> chain = self;
    panel->fadeOut(kFade, [chain, fadeOf] {
        auto alive = chain.lock();
        // A step during the fade brought the strip back; it stays.
        if (!alive || (*alive)->presentations != fadeOf) return;
        (*alive)->faded();
    });
}

// orderField is left as it is: the next burst goes through the windows in the same order.
void WindowChain::faded() {
    if (panel) panel->orderOut();
    showing = false;
    stopsField.set({});
    currentField.set(std::nullopt);
}

// Shares the width among at most 9 icons, less margins, gaps of 6 and 8 of padding each. 9 icons
// in a width of 500: (500 - 160 - 16 - 48) / 9 - 8 is 22.67, so 22. At 400 wide it comes to 11 and
// is raised to 16; wide screens stop at 28.
double WindowChain::iconSize(double width, std::size_t count) {
    const double k = count < 2 ? 1 : static_cast<double>(std::min<std::size_t>(count, 9));
    const double size = std::floor((width - 160 - 16 - (k - 1) * 6) / k - 8);
    return std::clamp(size, 16.0, 28.0);
}

// Uses the same gap and padding as iconSize, so the two must change together. 3 stops on an area
// 1440 wide: icons of 28, a row of 36 * 3 + 12 = 120, a strip 136 by 52 with its left edge at 720
// - 68 = 652.
Rect WindowChain::indicatorFrame(const Rect& area, std::size_t count) {
    const double k = count < 2 ? 1 : static_cast<double>(std::min<std::size_t>(count, 9));
    const double size = iconSize(area.size.width, count);
    const double row = (8 + size) * k + (k - 1) * 6;
    return Rect{{std::round(area.midX() - (row + 16) / 2), area.minY() + 56}, {row + 16, size + 24}};
}

// The index was found when the stops were worked out and the screens may have changed since, hence
// the bounds check. Then comes the fallback screen, and last a fixed size.
Rect WindowChain::indicatorArea(const std::vector<Screen>& screens, std::optional<std::size_t> display,
                                const std::optional<Screen>& fallback) {
    if (display && *display < screens.size()) return screens[*display].visibleFrame;
    if (fallback) return fallback->visibleFrame;
    return Rect{{0, 0}, {kFallbackWidth, kFallbackHeight}};
}

// Holding the chain's modifiers.

void WindowChain::watchModifiers() {
    // A second call would add a second pair of monitors and report every change twice.
    if (!flagMonitors.empty()) return;
    Events& events = platform::events();
    const EventMask mask = eventMask(EventType::flagsChanged);
    flagMonitors.push_back(events.addGlobalMonitor(mask, [this](const Event& event) { flagsChanged(event.modifierFlags); }));
    flagMonitors.push_back(events.addLocalMonitor(mask, [this](const Event& event) -> std::optional<Event> {
        flagsChanged(event.modifierFlags);
        return event;
    }));
}

// With control and option as the hold: exactly those two begin it, shift on top cancels the
// pending show but keeps the hold, and letting go of either one ends it. The bindings are read at
// each event, so a changed shortcut counts from the next one.
void WindowChain::flagsChanged(std::uint64_t flags) {
    const std::uint64_t hold = holdModifiers(bindings());
    if (hold == 0) return;
    const std::uint64_t now = flags & Hotkey::keystrokeMask;
    if (now == hold) {
        // Coming back to the exact modifiers after an extra one does not restart the wait.
        if (heldDown) return;
        heldDown = true;
        startInputWatch();
        holdWork.cancel();
        holdWork = MainLoop::current().after(kHoldShow, [this] { heldLongEnough(); });
        return;
    }
    if (!heldDown) return;
    if ((now & hold) == hold) {
        // Another modifier joined: the start of another shortcut, not a hold of the chain's.
        holdWork.cancel();
        return;
    }
    released();
}

// A key or mouse press during the hold means the modifiers serve something else, so the pending
// show is dropped. The input itself is passed on.
void WindowChain::startInputWatch() {
    if (!inputMonitors.empty()) return;
    Events& events = platform::events();
    const EventMask mask = eventMask(EventType::keyDown) | eventMask(EventType::leftMouseDown) |
                           eventMask(EventType::rightMouseDown) | eventMask(EventType::otherMouseDown);
    inputMonitors.push_back(events.addGlobalMonitor(mask, [this](const Event&) { holdWork.cancel(); }));
    inputMonitors.push_back(events.addLocalMonitor(mask, [this](const Event& event) -> std::optional<Event> {
        holdWork.cancel();
        return event;
    }));
}

void WindowChain::stopInputWatch() { inputMonitors.clear(); }

// Shows the stops without raising anything. As the modifiers are down, show makes the burst
// endless, and the steps that follow use these same stops.
void WindowChain::heldLongEnough() {
    holdWork.cancel();
    if (!heldDown || !mayShow()) return;
    scope();
    if (!stopsField.peek().empty()) show();
}

// Takes the strip away at once, without the fade, and ends the endless burst. A raise under way
// and the window waiting behind it are left to finish.
void WindowChain::released() {
    heldDown = false;
    holdWork.cancel();
    stopInputWatch();
    stopRepeat();
    hideWork.cancel();
    burstUntil.reset();
    if (panel) panel->orderOut();
    showing = false;
    stopsField.set({});
    currentField.set(std::nullopt);
}

}  // namespace norvale
