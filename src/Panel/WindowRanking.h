#pragma once

// The one order of open windows that the window switcher's cards, the window chain and the panel's window
// rows share: by how recently each had the focus as the back history remembers it, the rest in the
// search index's order (browser windows by their most recently used tab, then other apps' windows).
//
// A window's rank is the position of the newest place that names it. Places name windows through keys:
// a place holding a tab names its tab's browser window ("b|bundle|window id"); a place without one names
// another app's window by process and window number ("a|pid|n|42") or, when it was recorded without a
// number, by process and title ("a|pid|t|Notes"). The two app forms are tagged apart, so a window titled
// "42" is never ranked by the place of window number 42. An app window tries its number first, then its
// title. The table is made afresh at every call from the at most 60 places the history keeps.
//
// The windows come from the panel model's search index, which keeps them in its order; the ranking
// keeps nothing of its own.

#include "Model/AppWindow.h"
#include "Model/BackHistory.h"
#include "Model/Place.h"
#include "Model/TabStore.h"
#include "Tab/BrowserWindow.h"
#include "Panel/PanelModel.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace norvale {

class WindowRanking {
public:
    using Item = PanelModel::Item;

    // A window with its rank: the place, from 0, of the newest place of the back history that names it;
    // `kUnranked` when none does.
    struct Ranked {
        Item item;
        std::int64_t rank = 0;
    };
    static constexpr std::int64_t kUnranked = std::numeric_limits<std::int64_t>::max();

    // The window switcher's list: every window ranked, and whether the first is the one last in front.
    struct SwitcherList {
        std::vector<Item> items;
        bool frontIsFirst = false;
    };

    // The open windows in the search index's order, as long as the index stands.
    struct OpenWindows {
        std::span<const BrowserWindow> browserWindows;
        std::vector<AppWindow> appWindows;
    };

    // What the ranking reads.
    struct Parts {
        BackHistory& history;
        TabStore& store;
        // The panel model's open windows.
        std::function<OpenWindows()> windows;
        // The browser or profile a window's name is matched by, as the panel labels it.
        std::function<std::string(const BrowserWindow&)> label;
    };

    explicit WindowRanking(Parts parts) : parts(std::move(parts)) {}

    // The switcher's list, browser places resolved to their tabs first.
    SwitcherList switcherWindows();
    // The switcher's search: windows whose app or profile matches, then those that match by title.
    std::vector<Item> switcherWindows(std::string_view matching);
    // Every open window, ranked.
    std::vector<Item> windows();

    // Decisions.

    // Windows ranked by the places (newest first): browser windows, then app windows, each in the given
    // order, sorted stably by rank.
    static std::vector<Ranked> ranked(std::span<const BrowserWindow> windows, std::span<const AppWindow> appWindows,
                                      std::span<const Place> places);
    // Other apps' windows, most recently in front first by the places; the rest keep their order.
    static std::vector<AppWindow> byRecency(std::vector<AppWindow> windows, std::span<const Place> places);

private:
    std::vector<Ranked> rankedWindows();

    Parts parts;
};

}  // namespace norvale
