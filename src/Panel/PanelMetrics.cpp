/*
 * Works out the panel's height from counts of headers and rows, and the menu's width from measured
 * text. Both list heights end in the same capped sum of list, top area and bottom bar; the
 * overload that takes the model merely counts what it shows and passes the counts on.
 */
#include "Panel/PanelMetrics.h"

#include "Panel/PanelModel.h"

namespace norvale {

namespace {
constexpr double kLineLead = 20;
constexpr double kSmallestSpacer = 12;
constexpr double kLineTrail = 16;
constexpr double kAfterKeys = 12;
constexpr double kKeyCapPadding = 8;
constexpr double kNarrowestKeyCap = 18;
constexpr double kKeyCapGap = 2;
}  // namespace

double PanelMetrics::height(std::int64_t headers, std::int64_t rows, bool chips) {
    if (headers <= 0 && rows <= 0) return chips ? kEmptyHeightWithChips : kEmptyHeight;
    const double gaps = headers > 0 ? double(headers - 1) * kLaterHeaderGap + kFirstHeaderGap : 0;
    // Two headers and five rows without chips: 220 + 44 + 16 + 8 = 288, and 92 for the two bars
    // makes 380. Eight rows would make 512, cut to 475.
    const double list = double(rows) * kRowHeight + double(headers) * kHeaderHeight + gaps + kListExtra;
    return std::min(kLargestHeight, list + topArea(chips) + kBottomBar);
}

double PanelMetrics::viewport(std::int64_t headers, std::int64_t rows, bool chips) {
    return height(headers, rows, chips) - topArea(chips) - kBottomBar;
}

double PanelMetrics::destinationsHeight(std::int64_t destinations, bool chips) {
    const double list = double(std::max<std::int64_t>(destinations, 1)) * kRowHeight + kDestinationHeader + kListExtra;
    return std::min(kLargestHeight, list + topArea(chips) + kBottomBar);
}

double PanelMetrics::height(PanelModel& model) {
    const bool chips = model.showsChips();
    if (const auto& destinations = model.destinations())
        return destinationsHeight(std::int64_t(destinations->size()), chips);
    const auto& sections = model.sections();
    std::int64_t rows = 0;
    for (const auto& section : sections) rows += std::int64_t(section.items.size());
    return height(std::int64_t(sections.size()), rows, chips);
}

double PanelMetrics::lineWidth(std::string_view title, const std::vector<std::string>& keys, const TextWidths& widths) {
    double caps = 0;
    for (const auto& key : keys) caps += std::max(widths.caption(key) + kKeyCapPadding, kNarrowestKeyCap);
    // The test guards an unsigned subtraction: size() - 1 on an empty list would wrap to a huge
    // number.
    if (!keys.empty()) caps += double(keys.size() - 1) * kKeyCapGap;
    return widths.body(title) + kLineLead + kSmallestSpacer + caps + kLineTrail + kAfterKeys;
}

double PanelMetrics::menuWidth(const std::vector<double>& lineWidths) {
    if (lineWidths.empty()) return kNarrowestMenu;
    const double widest = *std::ranges::max_element(lineWidths);
    // Rounded up before the limits apply, so a line of 300.2 points gets 301.
    return std::min(kWidestMenu, std::max(kNarrowestMenu, std::ceil(widest)));
}

}  // namespace norvale
