#pragma once

// The window chain: the previous-window and next-window shortcuts walk the open browser and app windows
// in an order of the chain's own, one that does not change when a window gains the focus.
//
// The order is seeded once from the window server's numbers (the order windows were made in, which is
// stable) and from then on only merged: windows that went away drop out, and new ones are slotted in
// right after the best-ranked window of the switcher's ranking that the order already holds, so a
// window opened from another lands next to it. Nothing else moves.
//
//   order [A, B, C]   ranking [X, B, Y, A]   ->   [A, B, Y, X]   (C went; X and Y follow B)
//
// A burst of presses steps through the stops: the windows of the order that are on screen, on the
// display of the front window. They are worked out at the start of a burst only, so presses in quick
// succession walk one fixed list while the windows they raise come forward:
//
//   loose burst   each step keeps the stops for 0.8 s more, then the indicator fades and they go
//   held burst    while exactly the chain's modifiers are held, the stops stay until one is let go;
//                 holding them 0.25 s without a press shows the indicator at the front window
//
// One window is raised at a time; presses made during a raise move the chain at once, and only the window
// of the latest of them is raised next.

#include "Browsers/BrowserSource.h"
#include "Tab/BrowserKind.h"
#include "Panel/PanelModel.h"
#include "Platform/Geometry.h"
#include "Platform/Screens.h"
#include "Platform/Subscription.h"
#include "Platform/WindowServer.h"
#include "Runtime/Log.h"
#include "Runtime/MainLoop.h"
#include "Runtime/Observed.h"
#include "Runtime/Task.h"
#include "Switcher/ChainIndicatorPanel.h"
#include "System/HotkeyCenter.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace norvale {

class TabStore;

class WindowChain {
public:
    using Item = PanelModel::Item;

    // One entry of the window server's list.
    struct ScreenWindow {
        std::uint32_t id = 0;  // the window server's number
        std::int32_t pid = 0;
        Rect frame;  // global, origin at the top left of the primary display, y down
        std::string title;  // empty when the list gives none
        // Absent as read; pairing falls back to the owning app's.
        std::optional<std::string> bundleID;

        bool operator==(const ScreenWindow&) const = default;
    };

    // One window a burst steps through: a browser-window or app-window row.
    struct Stop {
        Item item;

        const std::string& id() const { return item.id(); }
        bool operator==(const Stop& other) const { return id() == other.id(); }
    };

    // What pairing rows with windows asks of the browsers and of the running apps.
    struct Lookups {
        // The browser's source; null when there is none.
        std::function<std::shared_ptr<BrowserSource>(const BrowserKind&)> source;
        // The bundle identifier of the running app with the process id; none when it has none.
        std::function<std::optional<std::string>(std::int32_t pid)> bundleOf;

        // The tab store's sources and the workspace's running apps.
        static Lookups of(TabStore& tabs);
        // No browser sources and no running apps: rows pair by what they carry themselves.
        static Lookups none();
    };

    // The key whose repeat runs, and the step each repeat takes (-1 previous, +1 next).
    struct Held {
        std::uint16_t code = 0;
        int by = 0;

        bool operator==(const Held&) const = default;
    };

    // Builds the indicator panel on the first show. The window toolkit lives above this layer, so the
    // composition root hands it in; without it the chain steps and raises with no strip on screen.
    using MakePanel = std::function<std::unique_ptr<ChainIndicatorPanel>(WindowChain&)>;

    // What the chain asks of the rest of the program. Without a panel model it has no rows; without
    // `mayShow` a hold may always show the strip; without `bindings` no shortcut is bound.
    struct Hooks {
        std::weak_ptr<PanelModel> panel;
        std::function<bool()> mayShow;
        std::function<HotkeyCenter::Bindings()> bindings;
        MakePanel makePanel;
    };

    // Burst and hold timing, seconds.
    static constexpr double kBurst = 0.8;
    static constexpr double kHoldShow = 0.25;
    // A raise slower than this is logged.
    static constexpr double kSlowRaise = 0.15;
    // The indicator's entrance and fade.
    static constexpr double kEntrance = 0.15;
    static constexpr double kFade = 0.2;
    // The area to place the indicator in when there is no screen.
    static constexpr double kFallbackWidth = 1440;
    static constexpr double kFallbackHeight = 900;

    explicit WindowChain(Lookups lookups, Hooks hooks = {});
    WindowChain(const WindowChain&) = delete;
    WindowChain& operator=(const WindowChain&) = delete;

    // The chain's rows are the panel model's switcher list. The composition root hands the model over
    // once it is made; the chain holds it weakly and sees no rows once it is gone.
    void connect(std::weak_ptr<PanelModel> panel);

    // Observed. The ids of every known window, in chain order.
    const std::vector<std::string>& order() const { return orderField.get(); }
    // Observed. The windows of the current burst, in chain order.
    const std::vector<Stop>& stops() const { return stopsField.get(); }
    // Observed. Index into `stops` of the window the chain is at.
    const std::optional<std::size_t>& current() const { return currentField.get(); }
    // Index, in the system's list of screens, of the display the stops lie on.
    const std::optional<std::size_t>& display() const { return displayIndex; }
    // Observed. The width of the screen area the indicator is placed in.
    double width() const { return widthField.get(); }
    // The indicator panel is ordered in.
    bool isShowing() const { return showing; }
    // The indicator panel, made on the first show; null before it or without a factory.
    ChainIndicatorPanel* indicator() const { return panel.get(); }
    // Exactly the chain's modifiers are held.
    bool isHeld() const { return heldDown; }

    // Calls of the shortcut dispatch.

    // The previous-window (step -1) or next-window (step +1) shortcut was pressed; `key` is the key code
    // of its binding (123 Left and 124 Right when unbound). Steps and starts the key's repeat; a second
    // press of the key already repeating does nothing.
    void press(int step, std::uint16_t key);
    // Ends the key repeat. The dispatch calls it when the held key's shortcut is released.
    void stopRepeat();
    // The key whose repeat runs; none when none does.
    const std::optional<Held>& held() const { return heldKey; }
    // Starts watching the chain's modifier keys, once for the life of the program: holding exactly them
    // shows the stops without stepping.
    void watchModifiers();
    // The hold's pending show. Every other shortcut cancels it, so a hold that turned out to be the start
    // of another shortcut shows nothing.
    Timer holdWork;

    // Hooks, replaceable so that scoping runs unchanged against a made-up desktop.
    // The rows to order: browser-window and app-window rows, ranked best first.
    std::function<std::vector<Item>()> rows = [] { return std::vector<Item>{}; };
    // The on-screen windows, front to back, desktop elements left out.
    std::function<std::vector<ScreenWindow>()> onScreen;
    // Every window, on screen or not, desktop elements left out.
    std::function<std::vector<ScreenWindow>()> readAll;
    // The screens' frames in the system's order, in screen coordinates.
    std::function<std::vector<Rect>()> displays;
    // The front application's process id; none when there is none.
    std::function<std::optional<std::int32_t>()> frontPID;
    // Whether a hold may show the indicator: not while the window switcher or the search panel is up.
    std::function<bool()> mayShow;
    // Whether the key is down now.
    std::function<bool(std::uint16_t code)> keyIsDown;
    // The modifiers down now, Shift, Control, Option and Command only.
    std::function<std::uint64_t()> modifiersHeld;
    // The user's key-repeat settings, seconds, read afresh for every repeat.
    std::function<double()> repeatDelay;
    std::function<double()> repeatInterval;
    // Brings the row's window to the front. Set with the rows by `connect`.
    std::function<Task<void>(Item)> raise = [](Item) -> Task<void> { co_return; };
    // The shortcuts' bindings, for the chain's modifiers and its repeat's.
    std::function<HotkeyCenter::Bindings()> bindings;
    MakePanel makePanel;

    // The tab store and the app-window store call this after either has changed its windows: new windows
    // join the order, gone ones leave it. Before the first burst has seeded the order nothing happens.
    void windowsChanged();
    // Works the order (seeding it when empty), the display, the stops and the current stop out afresh
    // from the window lists.
    void scope();

    // Decisions.

    // The window server's list with the given options: ordinary windows (layer 0) only, front to back.
    static std::vector<ScreenWindow> readScreen(WindowListOptions options);
    // Row id -> window number, each window given to one row at most.
    static std::map<std::string, std::uint32_t> match(const std::vector<Item>& rows,
                                                      const std::vector<ScreenWindow>& windows, const Lookups& lookups);
    // The old order with the ids the ranking no longer holds left out and its new ids slotted in, each id
    // once.
    static std::vector<std::string> merged(const std::vector<std::string>& old, const std::vector<std::string>& ids);
    // The first order: the rows by window number, those without one last.
    static std::vector<std::string> seeded(const std::vector<Item>& rows, const std::map<std::string, std::uint32_t>& ids);
    // The index of the display that holds the centre of a window-server frame, none when no display does.
    static std::optional<std::size_t> displayOf(const Rect& frame, const std::vector<Rect>& displays);
    // Where a step of `by` from `current` lands among `count` stops (count above 0), wrapping at both
    // ends; from no position a forward step lands on the first stop and a backward one on the last.
    static std::size_t stepped(std::optional<std::size_t> current, int by, std::size_t count);
    // The modifiers whose hold shows the indicator: the next-window binding's, else the previous-window
    // binding's, reduced to Shift, Control, Option and Command; 0 for none.
    static std::uint64_t holdModifiers(const HotkeyCenter::Bindings& bindings);
    // The modifiers a repeat of a step of `by` needs held: its binding's Shift, Control, Option and
    // Command, Control with Option when the target is unbound.
    static std::uint64_t repeatModifiers(const HotkeyCenter::Bindings& bindings, int by);
    // The side of each icon of the strip for `count` stops in an area `width` wide: 16 to 28 points.
    static double iconSize(double width, std::size_t count);
    // The indicator panel's frame for `count` stops, low in the middle of `area`.
    static Rect indicatorFrame(const Rect& area, std::size_t count);
    // The visible frame of the screen at `display`, else of `fallback`, else 1440 x 900 at the origin.
    static Rect indicatorArea(const std::vector<Screen>& screens, std::optional<std::size_t> display,
                              const std::optional<Screen>& fallback);
    // The name a slow raise is logged with: the app's for an app window, the browser's for a browser
    // window, "?" for any other row.
    static std::string raisedName(const Item& item);

private:
    void step(int by);
    void startRepeat(std::uint16_t code, int by);
    void repeatTick(std::uint16_t code, int by, std::uint64_t modifiers);
    void request(Item item);
    void start(Item item);
    static Task<void> raiseAndGoOn(std::weak_ptr<WindowChain*> chain, Item item);
    void show();
    void hide();
    void present();
    void faded();
    void flagsChanged(std::uint64_t flags);
    void startInputWatch();
    void stopInputWatch();
    void heldLongEnough();
    void released();

    Lookups lookups;

    Observed<std::vector<std::string>> orderField;
    Observed<std::vector<Stop>> stopsField;
    Observed<std::optional<std::size_t>> currentField;
    std::optional<std::size_t> displayIndex;
    Observed<double> widthField{kFallbackWidth};
    std::optional<double> burstUntil;  // wall-clock seconds; infinite while held
    Timer hideWork;
    std::unique_ptr<ChainIndicatorPanel> panel;
    bool showing = false;
    // Counts presentings, so a fade that ends after the strip was shown again leaves it.
    std::uint64_t presentations = 0;
    std::optional<Held> heldKey;
    Timer repeatTimer;
    std::vector<Subscription> flagMonitors;
    std::vector<Subscription> inputMonitors;
    bool heldDown = false;
    std::optional<Item> raising;
    std::optional<Item> waiting;
    Logger logger;
    // Raises and fades that end after the chain is gone find this expired and touch nothing.
    std::shared_ptr<WindowChain*> self;
};

}  // namespace norvale
