#pragma once

// The window switcher's fixed grid fitted to a screen, and the large picture of its zoom.
//
// Cards are 300 × 225 points with 12 points between them, under a search line of 56 points; the grid
// keeps 16 points from the panel's sides, 4 above its first row and 16 below its last (56 while more rows
// follow than the panel shows, so the cut-off row shows it goes on). The panel leaves 192 points of the
// screen's visible width and 80 of its height free. All panel coordinates have their origin at the top
// left; screen rectangles are the platform's (origin bottom left).

#include "Platform/Geometry.h"

#include <optional>

namespace norvale {

class SwitcherMetrics {
public:
    SwitcherMetrics() = delete;

    static constexpr double kCardWidth = 300;
    static constexpr double kCardHeight = 225;
    static constexpr double kGap = 12;
    static constexpr double kColumnPitch = kCardWidth + kGap;
    static constexpr double kRowPitch = kCardHeight + kGap;
    static constexpr double kInset = 16;
    static constexpr double kSearchLine = 56;
    static constexpr double kSpaceAbove = 4;
    static constexpr double kSpaceBelow = 16;
    static constexpr double kSpaceBelowMore = 56;
    static constexpr double kScreenMarginWidth = 192;
    static constexpr double kScreenMarginHeight = 80;
    static constexpr int kMostColumns = 5;
    static constexpr int kMostRowsShown = 3;
    // The frame around the zoom's large picture, and the share of the visible area the frame may take.
    static constexpr double kZoomFrameWidth = 28;
    static constexpr double kZoomFrameHeight = 28 + 30 + 10;
    static constexpr double kZoomShare = 0.75;

    // At most 5 columns, and two even for one card when the width allows them, so a lone card does not
    // sit in a panel narrower than the first one built.
    static int columns(int count, double width);
    // At most 3 rows, as many as the visible height holds with the search line and the screen margin.
    static int rowsShown(int rows, double height);
    // The panel: the grid area (`viewport`) under the search line.
    static Size size(int columns, int rows, int shown);

    // Rows the cards need: 0 without cards.
    static int rowsNeeded(int count, int columns);
    // Height of the grid area the panel shows.
    static double viewport(int rowsShown, int rows);
    // Height of the whole grid, scrolled within the viewport; one row at least.
    static double contentHeight(int count, int columns);
    // How far the grid scrolls: 0 when it fits.
    static double largestOffset(int count, int columns, double viewport);

    // The card under a point of the panel, with the grid scrolled by `offset`. The search line covers
    // the grid: a card scrolled up beneath it is not under the pointer.
    static std::optional<int> cardAt(Point point, int columns, double offset, int count);

    // The offset that keeps the picked card's row in view with the space around it: the grid scrolls as
    // little as it can from `offset`, so a card already in view does not move.
    static double settledOffset(int selection, int count, int columns, double viewport, double offset);

    // The size of the large picture for a window of `window` points in an area of `area`: never larger
    // than the window, its frame within three quarters of the area, whole points; zero for a window
    // under a point wide or high, and never negative on a small area.
    static Size zoomPicture(Size window, Size area);
    // The window size the zoom is fitted from: its known frame's width, or, for a window of unknown size,
    // one far too large so the picture takes the largest size allowed; the height follows the small
    // picture's shape (`pixels`), so a tall window stays tall. Zero without a picture.
    static Size zoomWindow(Size pixels, std::optional<Rect> frame);
    // The zoom's frame around a picture of `picture`.
    static Size zoomFrame(Size picture);
    // The zoom's frame centred on the visible area, in the coordinates of the display the zoom panel
    // covers (origin at its top left), whole points.
    static Rect zoomTarget(Size frame, Rect shownArea, Rect shownDisplay);
    // The picked card's place in the same coordinates: where the zoom grows from and shrinks back to.
    static Rect zoomOrigin(int selection, int columns, double offset, Rect shownFrame, Rect shownDisplay);
};

}  // namespace norvale
