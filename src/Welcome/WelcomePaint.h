#pragma once

// Drawing steps every picture of the welcome repeats: a rounded rectangle with continuous corners,
// filled, or given a border that lies inside its edge.

#include <QColor>
#include <QRectF>

class QBrush;
class QPainter;

namespace norvale::WelcomePaint {

void fill(QPainter& painter, const QRectF& rect, double radius, const QBrush& brush);
void border(QPainter& painter, const QRectF& rect, double radius, double width, const QBrush& brush);
// A colour at `opacity` times its own.
QColor faded(QColor colour, double opacity);

}  // namespace norvale::WelcomePaint
