/*
 * Computes the colours and size of a capsule button and paints it. The size and the drawing use
 * the same font and padding, so a pill drawn at its own size leaves the label its full width.
 */
#include "ViewKit/PillStyle.h"

#include "ViewKit/ContinuousShape.h"
#include "ViewKit/Theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace norvale {

Color PillStyle::labelColor() const { return filled ? Color::white() : Theme::primary(); }

Color PillStyle::background(bool pressed) const {
    if (filled) return pressed ? tint.opacity(0.8) : tint;
    return Theme::primary().opacity(pressed ? 0.20 : 0.10);
}

QSizeF PillStyle::size(const QString& label) const {
    const QFontMetricsF metrics(font().qfont());
    // At height 30 the small metrics still apply, so a label 50 wide gives 50 + 2 * 13 = 76.
    return {metrics.horizontalAdvance(label) + 2 * horizontalPadding(), std::max(height, metrics.height())};
}

void PillStyle::draw(QPainter& painter, const QRectF& bounds, const QString& label, bool pressed, bool enabled,
                     const QWidget* widget) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Multiplying keeps an opacity the caller has set: a disabled pill on a painter at 0.5 is
    // drawn at 0.5 * 0.45 = 0.225.
    painter.setOpacity(painter.opacity() * opacity(enabled));
    painter.fillPath(ContinuousShape::capsule(bounds), background(pressed).in(widget));
    const QFont labelFont = font().qfont();
    painter.setFont(labelFont);
    painter.setPen(labelColor().in(widget));
    // The text area leaves out the padding, so a label too long for the pill ends in an ellipsis
    // before the rounded ends.
    const QRectF text = bounds.adjusted(horizontalPadding(), 0, -horizontalPadding(), 0);
    painter.drawText(text, Qt::AlignCenter,
                     QFontMetricsF(labelFont).elidedText(label, Qt::ElideRight, text.width()));
    painter.restore();
}

}  // namespace norvale
