#pragma once

// The window switcher's observable state: the cards in grid order, the picked card, the typed query, the
// grid's size and scroll position, and the zoom. The switcher's views draw from it; its controller and
// input handling change it; the search field writes the query. Every field is observed, and writing a
// value equal to the present one tells nobody. Main thread only.

#include "Panel/PanelModel.h"
#include "Platform/Geometry.h"
#include "Runtime/Observed.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace norvale {

class WindowSwitcherModel {
public:
    // One window of the grid: a browser window or another app's window.
    struct Card {
        PanelModel::Item item;
        std::string title;
        std::string detail;
        // The window's place in the pin list, from 1; none when it is not pinned.
        std::optional<int> pin;

        const std::string& id() const { return item.id(); }
        // Cards are told apart by their window's id; two cards of one window are equal when they show the
        // same texts and pin.
        bool operator==(const Card& other) const {
            return id() == other.id() && title == other.title && detail == other.detail && pin == other.pin;
        }
    };

    WindowSwitcherModel() = default;
    WindowSwitcherModel(const WindowSwitcherModel&) = delete;
    WindowSwitcherModel& operator=(const WindowSwitcherModel&) = delete;

    // In grid order, row by row.
    const std::vector<Card>& cards() const { return cardsField.get(); }
    // Always keeps the new cards (their windows may have moved), telling observers only of a change.
    void setCards(std::vector<Card> cards) { cardsField.store(std::move(cards)); }
    // The picked card's index; it may point past the cards after they shrank.
    int selection() const { return selectionField.get(); }
    void setSelection(int index) { selectionField.set(index); }
    const std::string& query() const { return queryField.get(); }
    // Runs `onQuery` when the text differs.
    void setQuery(std::string text);
    int columns() const { return columnsField.get(); }
    void setColumns(int count) { columnsField.set(count); }
    // Rows that all cards needed when the panel was shown.
    int rows() const { return rowsField.get(); }
    void setRows(int count) { rowsField.set(count); }
    // Rows the panel shows at once.
    int rowsShown() const { return rowsShownField.get(); }
    void setRowsShown(int count) { rowsShownField.set(count); }
    // How far the grid is scrolled down, in points; 0 shows the first row.
    double offset() const { return offsetField.get(); }
    void setOffset(double points) { offsetField.set(points); }
    // Each increase gives the search field the keyboard focus.
    int focusToken() const { return focusTokenField.get(); }
    void setFocusToken(int token) { focusTokenField.set(token); }
    bool isZoomed() const { return isZoomedField.get(); }
    void setZoomed(bool zoomed) { isZoomedField.set(zoomed); }
    // The large picture's frame and the picked card's frame it grows from, in the zoom panel's
    // coordinates.
    Rect zoomTarget() const { return zoomTargetField.get(); }
    void setZoomTarget(Rect frame) { zoomTargetField.set(frame); }
    Rect zoomOrigin() const { return zoomOriginField.get(); }
    void setZoomOrigin(Rect frame) { zoomOriginField.set(frame); }

    // Not observed: run whenever the query takes a different value; the controller refilters the cards.
    std::function<void()> onQuery = [] {};

    // The card at `selection`; none when the selection is outside the cards.
    std::optional<Card> picked() const;
    // Height of the grid area the panel shows.
    double viewport() const;
    // More rows than the panel shows: the grid scrolls.
    bool overflows() const;
    // How far the grid scrolls down with the current cards.
    double largestOffset() const;
    // The card under a point of the panel (origin top left), as the grid is scrolled now.
    std::optional<int> cardAt(Point point) const;

    // Moves the selection by `dx` cards and `dy` rows and scrolls the picked card into view. Nothing
    // without cards.
    void move(int dx, int dy, bool wraps);
    // Scrolls the grid as little as needed to show the picked card's row.
    void settleOffset();

    // Where the selection lands: `dx` first, across the ends of rows (wrapping from the last card to the
    // first, or stopping at the ends), then `dy` within the same column (wrapping from the bottom to the
    // top and back, or staying put at the edge). A column with no card in a short last row gives the
    // last card.
    static int moved(int selection, int count, int columns, int dx, int dy, bool wraps);

private:
    Observed<std::vector<Card>> cardsField;
    Observed<int> selectionField{0};
    Observed<std::string> queryField;
    Observed<int> columnsField{1};
    Observed<int> rowsField{1};
    Observed<int> rowsShownField{1};
    Observed<double> offsetField{0};
    Observed<int> focusTokenField{0};
    Observed<bool> isZoomedField{false};
    Observed<Rect> zoomTargetField;
    Observed<Rect> zoomOriginField;
};

}  // namespace norvale
