#pragma once

// The platform's rounded shapes with continuous corners: the curve eases out of the straight edge
// instead of meeting it at a circular arc's hard join, which is why a continuous corner of radius r
// reaches about 1.53 r along each edge.

#include <QPainterPath>
#include <QRectF>

namespace norvale::ContinuousShape {

QPainterPath roundedRect(const QRectF& rect, double radius);
// A rounded rectangle whose corner radius is half its shorter side.
QPainterPath capsule(const QRectF& rect);
// The shape for a stroke border of `width`: the line lies inside the edge, so the path runs half the
// width in from it, with the radius shrunk by the same amount.
QPainterPath strokeBorder(const QRectF& rect, double radius, double width);

}  // namespace norvale::ContinuousShape
