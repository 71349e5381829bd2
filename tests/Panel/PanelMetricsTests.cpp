/*
 * Pins the panel's sizes to exact numbers: list and panel heights, the destination list's height,
 * and the width of an action menu and its lines. The heights need only counts and a chips flag,
 * while the widths go through a TextWidths that the tests replace with fixed character widths, so
 * no result depends on an installed font.
 */
#include "Panel/PanelMetrics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace norvale {
namespace {

// One call's arguments with both expected results. Without a clamp, height is viewport plus 92, or
// plus 120 with chips.
struct HeightCase {
    const char* name;
    std::int64_t headers;
    std::int64_t rows;
    bool chips;
    double height;
    double viewport;
};

TEST(PanelMetrics, HeightAndViewportFollowHeadersRowsAndChips) {
    // Three rows under one header give 26 + 3 * 44 + 8 = 166. Ten rows under three headers would
    // need 542 + 92 = 634, so the panel stops at 475 and the viewport gets the remaining 383.
    const HeightCase cases[] = {
        {"empty", 0, 0, false, 164, 72},
        {"empty with chips", 0, 0, true, 192, 72},
        {"one section of three rows", 1, 3, false, 258, 166},
        {"two sections of five rows with chips", 2, 5, true, 408, 288},
        {"three sections of ten rows clamp", 3, 10, false, 475, 383},
        {"rows without headers", 0, 2, false, 188, 96},
        {"negative counts are an empty panel", -1, -4, false, 164, 72},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(PanelMetrics::height(c.headers, c.rows, c.chips), c.height);
        EXPECT_DOUBLE_EQ(PanelMetrics::viewport(c.headers, c.rows, c.chips), c.viewport);
    }
}

TEST(PanelMetrics, DestinationListIsAtLeastOneRowHigh) {
    EXPECT_DOUBLE_EQ(PanelMetrics::destinationsHeight(0, false), 170);
    EXPECT_DOUBLE_EQ(PanelMetrics::destinationsHeight(1, false), 170);
    // Two rows, one header, 8 of padding and the 120 around a list with chips: 242 in all.
    EXPECT_DOUBLE_EQ(PanelMetrics::destinationsHeight(2, true), 44 * 2 + 26 + 8 + 84 + 36);
    EXPECT_DOUBLE_EQ(PanelMetrics::destinationsHeight(20, false), 475);
}

// Every character is 7 points wide in the body style and 6 in the caption style.
struct FixedWidths final : TextWidths {
    static double characters(std::string_view text) {
        // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so the three bytes of
        // "⌘" count as one character.
        return double(std::ranges::count_if(text, [](char byte) { return (byte & 0xC0) != 0x80; }));
    }
    double body(std::string_view text) const override { return 7 * characters(text); }
    double caption(std::string_view text) const override { return 6 * characters(text); }
};

struct Line {
    std::string title;
    std::vector<std::string> keys;
};

TEST(PanelMetrics, LineWidthAddsTitlePaddingAndKeyCaps) {
    const FixedWidths widths;
    // "Close Tab": 63 + 20 + 12 + 16 + 12.
    EXPECT_DOUBLE_EQ(PanelMetrics::lineWidth("Close Tab", {}, widths), 123);
    // One-character caps are 14 wide, so each takes the smallest cap of 18; two gaps of 2.
    EXPECT_DOUBLE_EQ(PanelMetrics::lineWidth("Close Tab", {"⌘", "⇧", "W"}, widths),
                     63 + 20 + 12 + (18 + 18 + 18 + 2 + 2) + 16 + 12);
    // "Return" is wider than the smallest cap: 36 + 8.
    EXPECT_DOUBLE_EQ(PanelMetrics::lineWidth("", {"Return"}, widths), 20 + 12 + 44 + 16 + 12);
}

TEST(PanelMetrics, MenuWidthRoundsUpTheWidestLineWithinItsBounds) {
    // The fraction is rounded up because rounding 280.2 down would cut the widest line. The bounds
    // are 276 and 726.
    EXPECT_DOUBLE_EQ(PanelMetrics::menuWidth(std::vector<double>{280.2, 100}), 281);
    EXPECT_DOUBLE_EQ(PanelMetrics::menuWidth(std::vector<double>{}), 276);
    EXPECT_DOUBLE_EQ(PanelMetrics::menuWidth(std::vector<double>{120}), 276);
    EXPECT_DOUBLE_EQ(PanelMetrics::menuWidth(std::vector<double>{2000}), 726);
}

TEST(PanelMetrics, MenuWidthMeasuresEachLine) {
    const FixedWidths widths;
    EXPECT_DOUBLE_EQ(PanelMetrics::menuWidth(std::vector<Line>{}, widths), 276);
    EXPECT_DOUBLE_EQ(PanelMetrics::menuWidth(std::vector<Line>{{"Pin", {"⌘", "P"}}}, widths), 276);
    // A 40-character title: 280 + 60 = 340, wider than every other line.
    const std::vector<Line> lines = {{"Pin", {"⌘", "P"}}, {std::string(40, 'x'), {}}};
    EXPECT_DOUBLE_EQ(PanelMetrics::menuWidth(lines, widths), 340);
    // 200 characters need 1400 + 60, far beyond the upper bound.
    EXPECT_DOUBLE_EQ(PanelMetrics::menuWidth(std::vector<Line>{{std::string(200, 'x'), {}}}, widths), 726);
}

}  // namespace
}  // namespace norvale
