/*
 * Works out the switcher's geometry as pure functions of their arguments; no state is kept between
 * calls. The column count and the rows shown come first, and they give the panel its size and the
 * viewport its height, which in turn bounds the scroll offset. Hit testing and the zoom's starting
 * rectangle both depend on that same offset, so pass them the current one.
 */
#include "Switcher/SwitcherMetrics.h"

#include <algorithm>
#include <cmath>

namespace norvale {

namespace {

// Space below the last row shown: more while further rows wait below it.
double spaceBelow(bool moreRows) { return moreRows ? SwitcherMetrics::kSpaceBelowMore : SwitcherMetrics::kSpaceBelow; }

// Needs at least one row: 0 would give -12. Three rows take 3 * 225 + 2 * 12 = 699.
double rowsHeight(int rows) { return rows * SwitcherMetrics::kCardHeight + (rows - 1) * SwitcherMetrics::kGap; }

}  // namespace

// A width of 1440 gives (1440 - 192 - 32 + 12) / 312 = 3.9, so 3 columns, but only 2 for a single
// card.
int SwitcherMetrics::columns(int count, double width) {
    // The last column needs no gap after it, hence the 12 given back.
    double fitting = std::trunc((width - kScreenMarginWidth - 2 * kInset + kGap) / kColumnPitch);
    // Compared as a number first: a huge or unreadable width must not overflow the conversion.
    int fit = fitting >= kMostColumns ? kMostColumns : (fitting >= 1 ? static_cast<int>(fitting) : 0);
    return std::max(1, std::min({fit, kMostColumns, std::max(count, 2)}));
}

int SwitcherMetrics::rowsShown(int rows, double height) {
    double available = height - kScreenMarginHeight - kSearchLine - kSpaceAbove;
    // Tries the most rows first. At a height of 875, 735 is available: 3 rows of 3 need 715 and
    // fit, 3 of 4 need 755, so 2 are shown. One row is the answer even when it does not fit.
    for (int shown = std::min(rows, kMostRowsShown); shown >= 2; --shown)
        if (rowsHeight(shown) + spaceBelow(shown < rows) <= available) return shown;
    return 1;
}

Size SwitcherMetrics::size(int columns, int rows, int shown) {
    double width = columns * kCardWidth + std::max(columns - 1, 0) * kGap + 2 * kInset;
    return {width, viewport(shown, rows) + kSearchLine};
}

int SwitcherMetrics::rowsNeeded(int count, int columns) {
    if (count <= 0) return 0;
    int perRow = std::max(1, columns);
    // Rounds up: 7 cards in 3 columns make 3 rows.
    return (count + perRow - 1) / perRow;
}

double SwitcherMetrics::viewport(int rowsShown, int rows) {
    int shown = std::max(rowsShown, 1);
    return rowsHeight(shown) + kSpaceAbove + spaceBelow(rowsShown < rows);
}

double SwitcherMetrics::contentHeight(int count, int columns) {
    int rows = std::max(rowsNeeded(count, columns), 1);
    return rowsHeight(rows) + kSpaceAbove + kSpaceBelow;
}

// With every row shown, content and viewport add up to the same height, so the result is exactly
// 0, which `settledOffset` tests for.
double SwitcherMetrics::largestOffset(int count, int columns, double viewport) {
    return std::max(0.0, contentHeight(count, columns) - viewport);
}

std::optional<int> SwitcherMetrics::cardAt(Point point, int columns, double offset, int count) {
    if (point.y < kSearchLine) return std::nullopt;
    double x = point.x - kInset;
    double y = point.y - kSearchLine + offset - kSpaceAbove;
    // The negated comparisons also turn away NaN.
    if (!(x >= 0) || !(y >= 0) || columns <= 0) return std::nullopt;
    double column = std::trunc(x / kColumnPitch);
    double row = std::trunc(y / kRowPitch);
    // Gaps belong to no card. Without the column check, a point right of the grid would count as a
    // card of the next row.
    if (column >= columns || x - column * kColumnPitch > kCardWidth || y - row * kRowPitch > kCardHeight)
        return std::nullopt;
    // Compared as a number first, so a point far below the grid cannot overflow the index.
    double index = row * columns + column;
    if (index >= count) return std::nullopt;
    return static_cast<int>(index);
}

double SwitcherMetrics::settledOffset(int selection, int count, int columns, double viewport, double offset) {
    int perRow = std::max(1, columns);
    int needed = rowsNeeded(count, perRow);
    double most = largestOffset(count, perRow, viewport);
    if (count <= 0 || most == 0) return 0;
    int picked = std::clamp(selection, 0, count - 1);
    int row = picked / perRow;
    double top = row * kRowPitch + kSpaceAbove;
    // The first row's space above makes its target exactly 0, the top of the grid.
    double above = picked < perRow ? kSpaceAbove : kGap;
    double below = row == needed - 1 ? kSpaceBelow : kSpaceBelowMore;
    double want = std::min(offset, top - above);
    // Comes second, so the lower edge wins when both spaces cannot fit. With a viewport of 522 at
    // offset 0, picking the third of four rows gives 478 + 225 + 56 - 522 = 237, one row further.
    if (want + viewport < top + kCardHeight + below) want = top + kCardHeight + below - viewport;
    return std::clamp(want, 0.0, most);
}

Size SwitcherMetrics::zoomPicture(Size window, Size area) {
    if (!(window.width >= 1) || !(window.height >= 1)) return {};
    // The frame has a fixed size, so it comes off the area's share before the division.
    double scale = std::min({1.0, (area.width * kZoomShare - kZoomFrameWidth) / window.width,
                             (area.height * kZoomShare - kZoomFrameHeight) / window.height});
    // An area too small for the frame leaves no room for a picture, not a negative one.
    scale = std::max(scale, 0.0);
    return {std::round(scale * window.width), std::round(scale * window.height)};
}

Size SwitcherMetrics::zoomWindow(Size pixels, std::optional<Rect> frame) {
    if (!(pixels.width >= 1)) return {};
    // A height under 1 counts as 1, so the division is never by zero.
    double aspect = pixels.width / std::max(pixels.height, 1.0);
    double width = frame && frame->size.width >= 1 ? frame->size.width : 100 * pixels.width;
    return {width, width / aspect};
}

Size SwitcherMetrics::zoomFrame(Size picture) { return {picture.width + kZoomFrameWidth, picture.height + kZoomFrameHeight}; }

Rect SwitcherMetrics::zoomTarget(Size frame, Rect shownArea, Rect shownDisplay) {
    double x = shownArea.midX() - shownDisplay.minX() - frame.width / 2;
    // Flips the axis by measuring down from the display's top edge.
    double y = shownDisplay.maxY() - shownArea.midY() - frame.height / 2;
    return {{std::round(x), std::round(y)}, frame};
}

// The reverse of `cardAt`: the offset is subtracted here and added there. A card scrolled out of
// view gets a place outside the grid area.
Rect SwitcherMetrics::zoomOrigin(int selection, int columns, double offset, Rect shownFrame, Rect shownDisplay) {
    int perRow = std::max(1, columns);
    int picked = std::max(selection, 0);
    int column = picked % perRow;
    int row = picked / perRow;
    double x = column * kColumnPitch + kInset + (shownFrame.minX() - shownDisplay.minX());
    double y = row * kRowPitch + kSearchLine + kSpaceAbove - offset + (shownDisplay.maxY() - shownFrame.maxY());
    return {{x, y}, {kCardWidth, kCardHeight}};
}

}  // namespace norvale
