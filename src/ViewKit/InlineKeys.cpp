/*
 * Lays out key texts as small caps in one row and paints them. There is no layout object: sizeHint
 * adds up the same cap widths that capRects places, and paintEvent draws into those rectangles, so
 * a change to the width formula has to be made in both. The colours are resolved against the
 * widget at each paint.
 */
#include "ViewKit/InlineKeys.h"

#include "ViewKit/ContinuousShape.h"
#include "ViewKit/Theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace norvale {

InlineKeys::InlineKeys(QStringList keys, QWidget* parent) : QWidget(parent), keys(std::move(keys)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TranslucentBackground);
    // The parameter of the same name has been moved from by now, so the member is read through
    // this.
    setAccessibleName(accessibilityLabel(this->keys));
}

Color InlineKeys::fill() { return Theme::primary().opacity(0.08); }
Color InlineKeys::line() { return Theme::primary().opacity(0.12); }

std::vector<QRectF> InlineKeys::capRects() const {
    const QFontMetricsF metrics(font().qfont());
    const double capHeight = std::max(minimumSide, metrics.height());
    // Taking the larger of the two keeps y from going negative in a widget lower than its caps. A
    // cap 16 high in a widget 20 high starts at y 2.
    const double rowHeight = std::max<double>(capHeight, height());
    std::vector<QRectF> rects;
    double x = 0;
    for (const QString& key : keys) {
        const double capWidth = std::max(minimumSide, metrics.horizontalAdvance(key)) + 2 * padding;
        rects.emplace_back(x, (rowHeight - capHeight) / 2, capWidth, capHeight);
        x += capWidth + spacing;
    }
    return rects;
}

QSize InlineKeys::sizeHint() const {
    if (keys.isEmpty()) return {0, 0};
    const QFontMetricsF metrics(font().qfont());
    // Starting one gap below zero cancels the gap added after the last cap: texts 9 and 20 wide
    // give -2 + 22 + 26 = 46. An empty list has returned already, or its width would be -2.
    double width = -spacing;
    for (const QString& key : keys) width += std::max(minimumSide, metrics.horizontalAdvance(key)) + 2 * padding + spacing;
    return {int(std::ceil(width)), int(std::ceil(std::max(minimumSide, metrics.height())))};
}

void InlineKeys::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font().qfont());
    const auto rects = capRects();
    for (std::size_t index = 0; index < rects.size(); ++index) {
        const QRectF& cap = rects[index];
        painter.fillPath(ContinuousShape::roundedRect(cap, radius), fill().in(this));
        painter.setPen(QPen(line().in(this), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(ContinuousShape::strokeBorder(cap, radius, 1));
        painter.setPen(Theme::primary().in(this));
        painter.drawText(cap, Qt::AlignCenter, keys[int(index)]);
    }
}

}  // namespace norvale
