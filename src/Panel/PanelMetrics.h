#pragma once

// The search panel's geometry. The panel is as high as its list needs, between the empty panel (164
// points, 192 with the account chips) and 475 points: a top area of 56 points (84 with the chips) for the
// search line, the list, and the bottom bar's 36 points. The list counts rows of 44 points and section
// headers of 22, with 4 points above the first header and 12 above each later one, so a header takes 26
// or 34 points, the bands the model's hit test walks; 8 more points keep the last row clear of the bar.
//
// The actions menu is as wide as its widest line, between 276 and 726 points: a line is its title with
// the row's 20 points of padding, a spacer of at least 12, its key caps (each its text plus 8, at least
// 18, 2 apart), and 16 + 12 points for the menu's own padding around the row.

#include "Panel/TextWidths.h"

#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace norvale {

class PanelModel;

// What the menu's width reads of a line: its title and its key-cap texts.
template <typename Line>
concept MenuLine = requires(const Line& line) {
    { line.title } -> std::convertible_to<std::string_view>;
    { line.keys } -> std::convertible_to<const std::vector<std::string>&>;
};

class PanelMetrics {
public:
    PanelMetrics() = delete;

    static constexpr double kRowHeight = 44;
    static constexpr double kHeaderHeight = 22;
    static constexpr double kFirstHeaderGap = 4;
    static constexpr double kLaterHeaderGap = 12;
    static constexpr double kListExtra = 8;
    static constexpr double kTopArea = 56;
    static constexpr double kTopAreaWithChips = 84;
    static constexpr double kBottomBar = 36;
    static constexpr double kLargestHeight = 475;
    static constexpr double kEmptyHeight = 164;
    static constexpr double kEmptyHeightWithChips = 192;
    static constexpr double kNarrowestMenu = 276;
    static constexpr double kWidestMenu = 726;
    // The actions menu's lines, and its padding above and below them.
    static constexpr double kMenuLineHeight = 32;
    static constexpr double kMenuPadding = 6;
    // The destination list has one header, the first.
    static constexpr double kDestinationHeader = kHeaderHeight + kFirstHeaderGap;

    // The panel's height for its section headers and rows.
    static double height(std::int64_t headers, std::int64_t rows, bool chips);
    // The height left for the list between the top area and the bottom bar.
    static double viewport(std::int64_t headers, std::int64_t rows, bool chips);
    // The panel's height while the "Open in" list shows `destinations` destinations (one row at least).
    static double destinationsHeight(std::int64_t destinations, bool chips);
    // The panel's height for what the model shows now: the "Open in" list while it is open, else the
    // current sections. Read under observation, a view that asks is drawn again when the answer changes.
    static double height(PanelModel& model);

    // The actions menu's height: a line for each line, one at least, with the padding.
    static double menuHeight(std::size_t lines) {
        return double(std::max<std::size_t>(lines, 1)) * kMenuLineHeight + 2 * kMenuPadding;
    }
    // The width one line of the actions menu needs.
    static double lineWidth(std::string_view title, const std::vector<std::string>& keys, const TextWidths& widths);
    // The menu's width for the widest of these line widths.
    static double menuWidth(const std::vector<double>& lineWidths);

    template <typename Lines>
        requires MenuLine<typename Lines::value_type>
    static double menuWidth(const Lines& lines, const TextWidths& widths) {
        std::vector<double> lineWidths;
        lineWidths.reserve(lines.size());
        for (const auto& line : lines) lineWidths.push_back(lineWidth(line.title, line.keys, widths));
        return menuWidth(lineWidths);
    }

    static double topArea(bool chips) { return chips ? kTopAreaWithChips : kTopArea; }
};

}  // namespace norvale
