/*
 * Checks the layout arithmetic of the switcher's panel and of its zoomed picture, with sizes
 * worked out by hand. The width and the card count give the columns, these give the rows, the
 * height limits the rows shown, and the three together give the panel's size. Scrolling, hit
 * testing and the zoom's starting place build on the same grid: cards of 300 by 225 with gaps of
 * 12, 16 in from the side and 60 below the panel's top. The functions keep no state, so a change
 * to one grid measure shows up in many of these tables.
 */
#include "Switcher/SwitcherMetrics.h"

#include <gtest/gtest.h>

#include <optional>

namespace norvale {
namespace {

// n cards with their gaps and side margins need 312n + 20, and 192 of the width stays free, hence
// (width - 212) / 312 rounded down. The result is held to at most five and at most the card count,
// where a count under two is taken as two. The width has the last word: four cards on 523 get one
// column.
TEST(SwitcherMetrics, ColumnsFitTheVisibleWidth) {
    struct Case {
        int count;
        double width;
        int columns;
    };
    const Case cases[] = {
        {3, 1440, 3},    // (1440 - 212) / 312 = 3.9
        {12, 1440, 3},
        {1, 1440, 2},    // a single card still gets two columns
        {0, 1440, 2},
        {2, 1440, 2},
        {12, 1772, 5},   // five columns need 1772
        {12, 1771, 4},
        {40, 3000, 5},   // never more than five
        {4, 1000, 2},
        {4, 523, 1},     // (523 - 212) / 312 < 1
        {4, 100, 1},     // at least one column on a tiny screen
        {4, -50, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SwitcherMetrics::columns(c.count, c.width), c.columns) << c.count << " cards, width " << c.width;
}

// The rows have the height less 140 to fit in. n rows need 237n - 12, plus 16 when they are the
// whole grid or 56 when more follow. Four rows at height 800 have 660: three shown would take 699
// + 56 = 755, two take 462 + 56 = 518, so two are shown. One row is the least, even when it
// doesn't fit.
TEST(SwitcherMetrics, RowsShownFitTheVisibleHeight) {
    struct Case {
        int rows;
        double height;
        int shown;
    };
    const Case cases[] = {
        {3, 900, 3},   // 715 of 760
        {4, 900, 3},   // 755 of 760, with more rows below
        {9, 900, 3},
        {4, 800, 2},   // 755 > 660, 518 <= 660
        {3, 800, 2},   // 715 > 660
        {2, 800, 2},
        {2, 618, 2},   // 478 of 478
        {2, 617, 1},   // less than 478 available
        {1, 2000, 1},
        {0, 900, 1},
        {5, 300, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SwitcherMetrics::rowsShown(c.rows, c.height), c.shown) << c.rows << " rows, height " << c.height;
}

TEST(SwitcherMetrics, PanelSizeIsTheGridAreaUnderTheSearchLine) {
    struct Case {
        int columns;
        int rows;
        int shown;
        Size size;
    };
    // Three full rows are 56 for the search line, 4 above the cards, 699 of cards and gaps, and 16
    // below: 775. When a fourth row follows, the 16 becomes 56 and the height 815.
    const Case cases[] = {
        {2, 1, 1, {644, 301}},    // the first panel built
        {3, 3, 3, {956, 775}},
        {3, 4, 3, {956, 815}},    // 56 below the last row shown while more follow
        {5, 2, 2, {1580, 538}},
        {4, 5, 2, {1268, 578}},
        {1, 1, 1, {332, 301}},
        {2, 0, 1, {644, 301}},    // no cards: one row, nothing below
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SwitcherMetrics::size(c.columns, c.rows, c.shown), c.size) << c.columns << "x" << c.rows << " shown " << c.shown;
        // The viewport is the panel without its search line, so the two functions have to agree on
        // the space below the last row.
        EXPECT_EQ(SwitcherMetrics::viewport(c.shown, c.rows), c.size.height - 56);
    }
}

TEST(SwitcherMetrics, TheGridFitsSeveralScreensAndWindowCounts) {
    struct Case {
        double width;
        double height;
        int count;
        Size size;
    };
    const Case cases[] = {
        {1440, 900, 1, {644, 301}},
        {1440, 900, 7, {956, 775}},     // 3 columns, 3 rows
        {1440, 900, 20, {956, 815}},    // 3 columns, 7 rows, 3 shown
        {1440, 800, 10, {956, 578}},    // 3 columns, 4 rows, 2 shown
        {2560, 1415, 11, {1580, 775}},  // 5 columns, 3 rows
        {1024, 700, 5, {644, 578}},     // 2 columns, 3 rows, 2 shown
        {600, 500, 4, {332, 341}},      // 1 column, 4 rows, 1 shown
    };
    for (const Case& c : cases) {
        // Each result feeds the next call, so the order is fixed: 10 cards on 1440 by 800 give 3
        // columns, 4 rows, 2 shown and a height of 578.
        int columns = SwitcherMetrics::columns(c.count, c.width);
        int rows = SwitcherMetrics::rowsNeeded(c.count, columns);
        int shown = SwitcherMetrics::rowsShown(rows, c.height);
        Size size = SwitcherMetrics::size(columns, rows, shown);
        EXPECT_EQ(size, c.size) << c.count << " windows on " << c.width << "x" << c.height;
        EXPECT_LE(size.width, c.width - 192 + 1e-9);
        // A single row is kept even on a screen too low for it, so the height limit is sure to
        // hold only from two rows on.
        if (shown > 1) {
            EXPECT_LE(size.height, c.height - 80);
        }
    }
}

TEST(SwitcherMetrics, ContentHeightCountsEveryRowTheCardsNeed) {
    EXPECT_EQ(SwitcherMetrics::rowsNeeded(0, 3), 0);
    EXPECT_EQ(SwitcherMetrics::rowsNeeded(7, 3), 3);
    EXPECT_EQ(SwitcherMetrics::rowsNeeded(6, 3), 2);
    EXPECT_EQ(SwitcherMetrics::rowsNeeded(3, 0), 3) << "at least one column";
    // No cards need no rows, yet the content is as high as one row: 4 + 225 + 16 = 245.
    EXPECT_EQ(SwitcherMetrics::contentHeight(0, 3), 245);
    EXPECT_EQ(SwitcherMetrics::contentHeight(3, 3), 245);
    EXPECT_EQ(SwitcherMetrics::contentHeight(7, 3), 719);
    // The content less the viewport, 719 - 522. Where the viewport is the larger, as with 301 over
    // 245, the result stays 0 and doesn't turn negative.
    EXPECT_EQ(SwitcherMetrics::largestOffset(7, 3, 522), 197);
    EXPECT_EQ(SwitcherMetrics::largestOffset(3, 3, 245), 0);
    EXPECT_EQ(SwitcherMetrics::largestOffset(3, 3, 301), 0);
}

TEST(SwitcherMetrics, HitTestFindsTheCardUnderAPoint) {
    struct Case {
        const char* what;
        Point point;
        double offset;
        std::optional<int> card;
    };
    // Points are measured from the panel's top left, so row r starts at 60 + 237r - offset. Card
    // edges count as hits, gaps don't. The column has to be checked as well as the index: x = 952
    // would be a fourth column, whose index 3 is really the first card of the second row. Points
    // above 56 belong to the search line, whatever card has scrolled beneath it.
    const Case cases[] = {
        {"first card's top left", {16, 60}, 0, 0},
        {"left of the grid", {15.9, 60}, 0, std::nullopt},
        {"space above the first row", {16, 59.9}, 0, std::nullopt},
        {"first card's right edge", {316, 60}, 0, 0},
        {"gap right of the first card", {316.5, 100}, 0, std::nullopt},
        {"second card", {328, 60}, 0, 1},
        {"first card's bottom edge", {16, 285}, 0, 0},
        {"gap below the first card", {100, 290}, 0, std::nullopt},
        {"second row", {16, 297}, 0, 3},
        {"last card", {16, 534}, 0, 6},
        {"past the last card of a short row", {328, 534}, 0, std::nullopt},
        {"right of the last column", {952, 60}, 0, std::nullopt},
        {"scrolled: a card just under the search line", {16, 56}, 200, 0},
        {"scrolled: the second row moved up", {16, 100}, 200, 3},
        {"scrolled: over the search field, with a card beneath", {16, 40}, 200, std::nullopt},
        {"scrolled: the search field's top edge", {400, 0}, 300, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SwitcherMetrics::cardAt(c.point, 3, c.offset, 7), c.card) << c.what;
}

TEST(SwitcherMetrics, HitTestWithoutColumnsOrCardsFindsNothing) {
    EXPECT_EQ(SwitcherMetrics::cardAt({16, 60}, 0, 0, 7), std::nullopt);
    EXPECT_EQ(SwitcherMetrics::cardAt({16, 60}, 3, 0, 0), std::nullopt);
    // Such a y has to be turned away before it becomes a row number, since converting a double
    // that is out of range to int is undefined in C++.
    EXPECT_EQ(SwitcherMetrics::cardAt({16, 1e300}, 3, 0, 7), std::nullopt);
}

TEST(SwitcherMetrics, SettledOffsetKeepsThePickedRowInView) {
    // 12 cards in 3 columns: 4 rows, 2 shown, a viewport of 522 over a grid of 956.
    constexpr double viewport = 522;
    struct Case {
        const char* what;
        int selection;
        int count;
        double offset;
        double settled;
    };
    // Scrolling down leaves 56 below the picked row, scrolling up leaves 12 above it. Card 7 is in
    // the third row, which ends at 703: 703 + 56 - 522 = 237. Card 3 is in the second row, which
    // starts at 241: 241 - 12 = 229. The last row would ask for 474 and is held to 956 - 522 =
    // 434.
    const Case cases[] = {
        {"a card of the first row scrolls back to the top", 1, 12, 300, 0},
        {"a card of the last row scrolls to the largest offset", 11, 12, 0, 434},
        {"a card already in view does not move", 4, 12, 0, 0},
        {"a card below the view scrolls it down to show the space below", 7, 12, 0, 237},
        {"a card above the view scrolls it up to show the gap above", 3, 12, 237, 229},
        {"a picked card past the cards counts as the last", 20, 12, 0, 434},
        {"a negative pick counts as the first", -3, 12, 300, 0},
        {"no cards", 0, 0, 120, 0},
        {"a grid that fits never scrolls", 5, 6, 50, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SwitcherMetrics::settledOffset(c.selection, c.count, 3, viewport, c.offset), c.settled) << c.what;
}

TEST(SwitcherMetrics, SettledOffsetUsesAtLeastOneColumn) {
    // One column of 4 cards, one row shown: 285 of 956.
    EXPECT_EQ(SwitcherMetrics::settledOffset(3, 4, 0, 285, 0), 956 - 285);
}

TEST(SwitcherMetrics, ZoomPictureFitsThreeQuartersOfTheArea) {
    struct Case {
        Size window;
        Size area;
        Size picture;
    };
    // Three quarters of 1440 by 900 is 1080 by 675, and the frame takes 28 by 68 of that, leaving
    // 1052 by 607. The window is scaled by the tighter side and rounded: 1000 by 800 becomes 759
    // by 607.
    const Case cases[] = {
        {{1000, 800}, {1440, 900}, {759, 607}},
        {{400, 300}, {1440, 900}, {400, 300}},   // never larger than the window
        {{3000, 1000}, {1440, 900}, {1052, 351}},
        {{0.5, 300}, {1440, 900}, {0, 0}},
        {{300, 0.9}, {1440, 900}, {0, 0}},
        {{400, 300}, {120, 90}, {0, 0}},          // an area too small for the frame: nothing, not negative
        {{400, 300}, {30, 900}, {0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SwitcherMetrics::zoomPicture(c.window, c.area), c.picture)
            << c.window.width << "x" << c.window.height << " in " << c.area.width << "x" << c.area.height;
}

TEST(SwitcherMetrics, ZoomWindowKeepsTheShapeOfThePicture) {
    struct Case {
        const char* what;
        Size pixels;
        std::optional<Rect> frame;
        Size window;
    };
    // The frame gives the width and the picture gives the shape: 1000 * 350 / 560 = 625, not the
    // frame's 700. Without a usable frame the pixels are multiplied by 100, which leaves the limit
    // to zoomPicture. A height of 0 is taken as one pixel, so 1120 / 560 gives 2.
    const Case cases[] = {
        {"a wide window of known width", {560, 350}, Rect{{0, 0}, {1000, 700}}, {1000, 625}},
        {"a tall window stays tall", {175, 280}, Rect{{0, 0}, {600, 960}}, {600, 960}},
        {"unknown size: far too large", {560, 350}, std::nullopt, {56000, 35000}},
        {"a frame under a point wide counts as unknown", {560, 350}, Rect{{0, 0}, {0.5, 400}}, {56000, 35000}},
        {"a picture without height", {560, 0}, Rect{{0, 0}, {1120, 700}}, {1120, 2}},
        {"no picture", {0, 0}, Rect{{0, 0}, {1000, 700}}, {0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(SwitcherMetrics::zoomWindow(c.pixels, c.frame), c.window) << c.what;
}

TEST(SwitcherMetrics, ATallWindowZoomsTallAndAnUnknownOneTakesTheLargestSize) {
    Size area{1440, 900};
    EXPECT_EQ(SwitcherMetrics::zoomPicture(SwitcherMetrics::zoomWindow({175, 280}, Rect{{0, 0}, {600, 960}}), area),
              (Size{379, 607}));
    // The height is the tighter side again: 56000 * 607 / 35000 = 971.2.
    EXPECT_EQ(SwitcherMetrics::zoomPicture(SwitcherMetrics::zoomWindow({560, 350}, std::nullopt), area),
              (Size{971, 607}));
    EXPECT_EQ(SwitcherMetrics::zoomFrame({759, 607}), (Size{787, 675}));
}

TEST(SwitcherMetrics, ZoomTargetIsCentredOnTheVisibleAreaInDisplayCoordinates) {
    // The visible area is measured upwards from the bottom, the result downwards from the
    // display's top. Centred in 875, the frame spans 100 to 775, and 900 - 775 = 125. On the
    // second display it spans 225 to 900, so 1080 - 900 = 180, and x is counted from that
    // display's own left edge, without the 1440.
    Size frame{787, 675};
    // The primary display with the menu bar above its visible area.
    EXPECT_EQ(SwitcherMetrics::zoomTarget(frame, {{0, 0}, {1440, 875}}, {{0, 0}, {1440, 900}}),
              (Rect{{327, 125}, frame}));
    // A display to the right, with a dock below its visible area.
    EXPECT_EQ(SwitcherMetrics::zoomTarget(frame, {{1440, 70}, {1920, 985}}, {{1440, 0}, {1920, 1080}}),
              (Rect{{567, 180}, frame}));
}

TEST(SwitcherMetrics, ZoomOriginIsThePickedCardsPlaceOnTheDisplay) {
    Rect display{{0, 0}, {1440, 900}};
    Rect panel{{242, 137}, {956, 578}};
    // The panel's top is 900 - (137 + 578) = 185 below the display's top. Card 4 is in the second
    // column and second row, so x = 242 + 16 + 312 = 570 and y = 185 + 60 + 237 - 100 = 382.
    EXPECT_EQ(SwitcherMetrics::zoomOrigin(4, 3, 100, panel, display), (Rect{{570, 382}, {300, 225}}));
    EXPECT_EQ(SwitcherMetrics::zoomOrigin(0, 3, 0, panel, display), (Rect{{258, 245}, {300, 225}}));
    EXPECT_EQ(SwitcherMetrics::zoomOrigin(2, 0, 0, panel, display), (Rect{{258, 719}, {300, 225}}))
        << "at least one column";
    Rect right{{1440, 0}, {1920, 1080}};
    EXPECT_EQ(SwitcherMetrics::zoomOrigin(1, 2, 0, {{2078, 389}, {644, 301}}, right), (Rect{{966, 450}, {300, 225}}));
}

}  // namespace
}  // namespace norvale
