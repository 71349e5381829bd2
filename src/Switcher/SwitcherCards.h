#pragma once

// Turns the window ranking into the window switcher's cards: each card's title, detail
// line and pin number; pinned windows first, in pin order; the card to start on; and the cards for a
// typed query. The switcher's controller owns one and carries the results into its model.

#include "Model/Pin.h"
#include "Tab/BrowserKind.h"
#include "Tab/Profile.h"
#include "Panel/PanelModel.h"
#include "Panel/WindowRanking.h"
#include "Switcher/WindowSwitcherModel.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace norvale {

class SwitcherCards {
public:
    using Item = PanelModel::Item;
    using Card = WindowSwitcherModel::Card;

    // What the cards are made from: the window ranking, the panel model's texts and pins.
    struct Source {
        std::function<WindowRanking::SwitcherList()> windows;
        std::function<std::vector<Item>(std::string_view query)> matching;
        std::function<std::string(const Item&)> title;
        std::function<std::string(const Item&)> host;
        std::function<std::string(const BrowserKind&, const std::optional<Profile>&, bool isPrivate)> label;
        std::function<const std::vector<Pin>&()> pins;

        // The panel model's, holding it by reference: it outlives the switcher.
        static Source of(PanelModel& panel);
    };

    explicit SwitcherCards(Source source) : source(std::move(source)) {}

    // The id of the card to start on, left by the last `arranged`: the window behind the front one.
    std::optional<std::string> startID;

    Card card(const Item& item);
    std::vector<Card> cards(std::span<const Item> items);
    // Every window, ranked by recent use, with pinned windows first; renews `startID`.
    std::vector<Item> arranged();
    // The windows for a query: its matches, or with only white space typed every window, arranged.
    std::vector<Item> listed(const std::string& query);
    // The query's change: the windows that match the query, the first picked; or, with only white space
    // typed, every window again, starting where opening starts. The grid scrolls back to the top and then
    // as far as the picked card needs.
    void filter(WindowSwitcherModel& model);

    // Decisions.

    // The second window when the first is the one in front (so the switcher starts on the window behind
    // it), else the first; none without windows.
    static std::optional<std::string> startOf(std::span<const Item> items, bool frontIsFirst);
    // The windows of the pins that have one first, in pin order and each once; then every other window in
    // ranking order. Pinned windows that are not open do not appear.
    static std::vector<Item> pinnedFirst(std::vector<Item> items, std::span<const Pin> pins);
    // The 1-based place in the pin list (tab pins count too) of the first pin of the window with this id.
    static std::optional<int> pinNumber(std::string_view itemID, std::span<const Pin> pins);
    // A browser window's detail line: the browser's name, followed by the profile or private label when
    // that says more.
    static std::string browserDetail(const std::string& browserName, const std::string& label);
    // Spaces and tabs trimmed from both ends.
    static std::string_view trimmed(std::string_view query);

private:
    Card card(const Item& item, std::span<const Pin> pins);

    Source source;
};

}  // namespace norvale
