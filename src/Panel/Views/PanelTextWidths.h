#pragma once

// The widths of texts in the fonts the panel draws them in: menu titles in the body style, key caps'
// texts in the caption style.

#include "Panel/TextWidths.h"

#include <QFontMetricsF>

namespace norvale {

class PanelTextWidths final : public TextWidths {
public:
    PanelTextWidths();

    double body(std::string_view text) const override;
    double caption(std::string_view text) const override;

private:
    QFontMetricsF bodyMetrics;
    QFontMetricsF captionMetrics;
};

}  // namespace norvale
