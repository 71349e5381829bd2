/*
 * Works out which card is picked, how far the grid scrolls and where a move lands, from the
 * observed fields. The grid's measurements come from `SwitcherMetrics`, fed with the current card
 * count, columns and rows. A move first stores the new selection and then settles the offset,
 * which is computed from that selection.
 */
#include "Switcher/WindowSwitcherModel.h"

#include "Switcher/SwitcherMetrics.h"

#include <algorithm>

namespace norvale {

void WindowSwitcherModel::setQuery(std::string text) {
    // Equal text ends here, so `onQuery` doesn't run for it; otherwise the text is stored first
    // and the action reads the new query.
    if (queryField.peek() == text) return;
    queryField.set(std::move(text));
    // The action may be replaced while it runs.
    auto action = onQuery;
    if (action) action();
}

std::optional<WindowSwitcherModel::Card> WindowSwitcherModel::picked() const {
    const auto& all = cards();
    int index = selection();
    if (index < 0 || index >= static_cast<int>(all.size())) return std::nullopt;
    return all[index];
}

double WindowSwitcherModel::viewport() const { return SwitcherMetrics::viewport(rowsShown(), rows()); }

bool WindowSwitcherModel::overflows() const {
    return rowsShown() < SwitcherMetrics::rowsNeeded(static_cast<int>(cards().size()), columns());
}

double WindowSwitcherModel::largestOffset() const {
    return SwitcherMetrics::largestOffset(static_cast<int>(cards().size()), columns(), viewport());
}

std::optional<int> WindowSwitcherModel::cardAt(Point point) const {
    return SwitcherMetrics::cardAt(point, columns(), offset(), static_cast<int>(cards().size()));
}

void WindowSwitcherModel::move(int dx, int dy, bool wraps) {
    int count = static_cast<int>(cards().size());
    if (count == 0) return;
    setSelection(moved(selection(), count, columns(), dx, dy, wraps));
    settleOffset();
}

void WindowSwitcherModel::settleOffset() {
    setOffset(SwitcherMetrics::settledOffset(selection(), static_cast<int>(cards().size()), columns(), viewport(),
                                             offset()));
}

int WindowSwitcherModel::moved(int selection, int count, int columns, int dx, int dy, bool wraps) {
    if (count <= 0) return selection;
    // Columns are at least one: a grid not sized yet still moves, and nothing divides by zero.
    int perRow = std::max(1, columns);
    int last = count - 1;
    int index = std::clamp(selection, 0, last);
    if (dx != 0) {
        long long target = static_cast<long long>(index) + dx;
        // The remainder of a negative target is negative, so the count is added: with 10 cards, -1
        // gives -1, then 9.
        if (wraps)
            index = static_cast<int>(((target % count) + count) % count);
        else
            index = static_cast<int>(std::clamp<long long>(target, 0, last));
    }
    if (dy != 0) {
        int lastRow = last / perRow;
        int row = index / perRow;
        int column = index % perRow;
        long long target = static_cast<long long>(row) + dy;
        // However far `dy` overshoots, wrapping lands on the first row, or the last row when going
        // up.
        if (target > lastRow) {
            if (wraps) index = std::min(column, last);
        } else if (target < 0) {
            if (wraps) index = std::min(lastRow * perRow + column, last);
        } else {
            // With 10 cards in 4 columns, index 3 moved down two rows aims at 11 and lands on 9.
            index = static_cast<int>(std::min<long long>(target * perRow + column, last));
        }
    }
    return index;
}

}  // namespace norvale
