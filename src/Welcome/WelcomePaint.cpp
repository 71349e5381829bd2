/*
 * Shared helpers that paint through ContinuousShape paths, so fills and borders given the same
 * rectangle and radius match.
 */
#include "Welcome/WelcomePaint.h"

#include "ViewKit/ContinuousShape.h"

#include <QPainter>
#include <QPen>

namespace norvale::WelcomePaint {

void fill(QPainter& painter, const QRectF& rect, double radius, const QBrush& brush) {
    painter.fillPath(ContinuousShape::roundedRect(rect, radius), brush);
}

void border(QPainter& painter, const QRectF& rect, double radius, double width, const QBrush& brush) {
    painter.save();
    // drawPath also fills with the painter's current brush, so it is cleared; save and restore
    // keep the caller's pen and brush.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(brush, width));
    painter.drawPath(ContinuousShape::strokeBorder(rect, radius, width));
    painter.restore();
}

QColor faded(QColor colour, double opacity) {
    // Scales the existing alpha: 0.5 faded by 0.2 becomes 0.1.
    colour.setAlphaF(float(colour.alphaF() * opacity));
    return colour;
}

}  // namespace norvale::WelcomePaint
