#pragma once

// The program's screen geometry is macOS's: points, origin at the bottom-left of the primary screen, y
// up. Qt's is top-left and y down. These convert at the edge, given the primary screen's height, which is
// the line both systems share: macOS's y = 0 is Qt's y = primary height.

#include "Platform/Geometry.h"

#include <QPointF>
#include <QRectF>

namespace norvale::QtCoordinates {

QRectF toQt(const Rect& frame, double primaryHeight);
Rect fromQt(const QRectF& frame, double primaryHeight);
QPointF toQt(const Point& point, double primaryHeight);
Point fromQt(const QPointF& point, double primaryHeight);

// The height of Qt's primary screen, 0 when there is none.
double primaryHeight();

}  // namespace norvale::QtCoordinates
