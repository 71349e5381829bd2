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
// display of the front window.

#include "Browsers/BrowserSource.h"
#include "Model/Tab/BrowserKind.h"
#include "Panel/PanelModel.h"
#include "Platform/Geometry.h"
#include "Platform/WindowServer.h"
#include "Runtime/Observed.h"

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
    };

    static WindowChain& shared();

    explicit WindowChain(Lookups lookups);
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

private:
    Lookups lookups;

    Observed<std::vector<std::string>> orderField;
    Observed<std::vector<Stop>> stopsField;
    Observed<std::optional<std::size_t>> currentField;
    std::optional<std::size_t> displayIndex;
};

}  // namespace norvale
