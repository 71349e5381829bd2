/*
 * Makes cards by calling the functions in `source` for windows, texts and pins; the only result
 * kept between calls is `startID`. A query change enters at `filter`: `listed` picks either the
 * search's matches or the arranged list, `cards` adds the texts and pin numbers, and the model
 * receives the outcome. `startID` is renewed only on the arranged path, so it has to be read after
 * `listed` has run with a blank query.
 */
#include "Switcher/SwitcherCards.h"

#include "Tab/BrowserWindow.h"

#include <algorithm>
#include <set>
#include <unordered_map>

namespace norvale {

SwitcherCards::Source SwitcherCards::Source::of(PanelModel& panel) {
    // `pins` needs its written return type: without it the lambda would return a copy, and the
    // reference its callers hold would dangle.
    return {
        .windows = [&panel] { return panel.ranking().switcherWindows(); },
        .matching = [&panel](std::string_view query) { return panel.ranking().switcherWindows(query); },
        .title = [&panel](const Item& item) { return panel.title(item); },
        .host = [&panel](const Item& item) { return panel.host(item); },
        .label = [&panel](const BrowserKind& browser, const std::optional<Profile>& profile,
                          bool isPrivate) { return panel.label(browser, profile, isPrivate); },
        .pins = [&panel]() -> const std::vector<Pin>& { return panel.pins.pins(); },
    };
}

SwitcherCards::Card SwitcherCards::card(const Item& item) { return card(item, source.pins()); }

SwitcherCards::Card SwitcherCards::card(const Item& item, std::span<const Pin> pins) {
    std::string detail = item.visit(
        [&](const BrowserWindow& window) {
            return browserDetail(window.browser.name, source.label(window.browser, window.profile, window.isPrivate));
        },
        [&](const AppWindow&) { return source.host(item); },
        [&](const WindowlessRow auto&) { return source.host(item); });
    return {.item = item, .title = source.title(item), .detail = std::move(detail), .pin = pinNumber(item.id(), pins)};
}

std::vector<SwitcherCards::Card> SwitcherCards::cards(std::span<const Item> items) {
    std::vector<Card> made;
    made.reserve(items.size());
    // One pin list serves the whole batch, so the cards' numbers agree with each other.
    const std::vector<Pin>& pins = source.pins();
    for (const Item& item : items) made.push_back(card(item, pins));
    return made;
}

std::vector<SwitcherCards::Item> SwitcherCards::arranged() {
    WindowRanking::SwitcherList list = source.windows();
    // Taken from the ranking before pins reorder it, and before the items are moved away. With A
    // in front, then B and C, and C pinned, the start is B although the cards read C, A, B.
    startID = startOf(list.items, list.frontIsFirst);
    return pinnedFirst(std::move(list.items), source.pins());
}

std::vector<SwitcherCards::Item> SwitcherCards::listed(const std::string& query) {
    // The query goes to the search as typed: its spaces may matter to it.
    if (!trimmed(query).empty()) return source.matching(query);
    // Only this path puts pinned windows first; matches keep the order the search gave them.
    return arranged();
}

void SwitcherCards::filter(WindowSwitcherModel& model) {
    const std::string query = model.query();
    std::vector<Card> made = cards(listed(query));
    // Stays 0 for a real query, and also when there is no start to find, as with an empty list.
    int selection = 0;
    if (trimmed(query).empty()) {
        auto start = std::find_if(made.begin(), made.end(), [&](const Card& card) { return card.id() == startID; });
        if (start != made.end()) selection = static_cast<int>(start - made.begin());
    }
    // The cards are moved away here, so the selection's index has to be worked out beforehand.
    model.setCards(std::move(made));
    model.setSelection(selection);
    model.setOffset(0);
    model.settleOffset();
}

std::optional<std::string> SwitcherCards::startOf(std::span<const Item> items, bool frontIsFirst) {
    if (items.empty()) return std::nullopt;
    if (items.size() >= 2 && frontIsFirst) return items[1].id();
    return items[0].id();
}

std::vector<SwitcherCards::Item> SwitcherCards::pinnedFirst(std::vector<Item> items, std::span<const Pin> pins) {
    // Two stored pins can name one window (a list edited by hand or by another version); the window
    // still shows once, at its first pin's place.
    std::vector<std::string> keys;
    std::set<std::string, std::less<>> pinned;
    for (const Pin& pin : pins)
        if (pin.window && pin.window->key && pinned.insert(*pin.window->key).second) keys.push_back(*pin.window->key);
    if (keys.empty()) return items;

    std::unordered_map<std::string, std::size_t> byID;
    for (std::size_t position = 0; position < items.size(); ++position) byID.try_emplace(items[position].id(), position);

    std::vector<Item> arranged;
    arranged.reserve(items.size());
    // Copied, not moved: the loop below still reads every item's id, and a moved-from item could
    // lose its id and be listed a second time.
    for (const std::string& key : keys)
        if (auto found = byID.find(key); found != byID.end()) arranged.push_back(items[found->second]);
    for (Item& item : items)
        if (!pinned.contains(item.id())) arranged.push_back(std::move(item));
    return arranged;
}

std::optional<int> SwitcherCards::pinNumber(std::string_view itemID, std::span<const Pin> pins) {
    // Stops at the first match, which agrees with the place `pinnedFirst` gives a window pinned
    // twice. With a tab pin first and the window second, the number is 2.
    for (std::size_t position = 0; position < pins.size(); ++position) {
        const Pin& pin = pins[position];
        if (pin.window && pin.window->key && *pin.window->key == itemID) return static_cast<int>(position) + 1;
    }
    return std::nullopt;
}

std::string SwitcherCards::browserDetail(const std::string& browserName, const std::string& label) {
    if (label == browserName) return label;
    return browserName + " \u00B7 " + label;
}

std::string_view SwitcherCards::trimmed(std::string_view query) {
    constexpr std::string_view blanks = " \t";
    auto first = query.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    auto last = query.find_last_not_of(blanks);
    // Both ends are inclusive, hence the 1: " ab " gives first 1, last 2, length 2. The result
    // points into the caller's text and must not outlive it.
    return query.substr(first, last - first + 1);
}

}  // namespace norvale
