#include "ViewKit/ContinuousShape.h"

#include <algorithm>

namespace norvale::ContinuousShape {

namespace {
// The continuous corner drawn as three cubic curves. Distances are in units of the radius, measured
// from the corner along each edge; the curve is symmetric about the corner's diagonal.
constexpr double reach = 1.52866483;
constexpr double c1 = 1.08849323;
constexpr double c2 = 0.86840689;
constexpr double p1x = 0.63149399, p1y = 0.07491100;
constexpr double c3 = 0.37282392, c4 = 0.16906013;
}  // namespace

QPainterPath roundedRect(const QRectF& rect, double radius) {
    QPainterPath path;
    if (rect.isEmpty()) return path;
    const double shortSide = std::min(rect.width(), rect.height());
    const double r = std::max(0.0, std::min(radius, shortSide / 2));
    if (r <= 0) {
        path.addRect(rect);
        return path;
    }
    // A corner whose easing would run past the middle of an edge has no room to ease; it becomes an arc,
    // which is what the platform draws for capsules too.
    if (r * reach > shortSide / 2) {
        path.addRoundedRect(rect, r, r);
        return path;
    }
    const double l = rect.left(), t = rect.top(), ri = rect.right(), b = rect.bottom();
    path.moveTo(l + reach * r, t);
    // Top-right corner.
    path.lineTo(ri - reach * r, t);
    path.cubicTo(ri - c1 * r, t, ri - c2 * r, t, ri - p1x * r, t + p1y * r);
    path.cubicTo(ri - c3 * r, t + c4 * r, ri - c4 * r, t + c3 * r, ri - p1y * r, t + p1x * r);
    path.cubicTo(ri, t + c2 * r, ri, t + c1 * r, ri, t + reach * r);
    // Bottom-right corner.
    path.lineTo(ri, b - reach * r);
    path.cubicTo(ri, b - c1 * r, ri, b - c2 * r, ri - p1y * r, b - p1x * r);
    path.cubicTo(ri - c4 * r, b - c3 * r, ri - c3 * r, b - c4 * r, ri - p1x * r, b - p1y * r);
    path.cubicTo(ri - c2 * r, b, ri - c1 * r, b, ri - reach * r, b);
    // Bottom-left corner.
    path.lineTo(l + reach * r, b);
    path.cubicTo(l + c1 * r, b, l + c2 * r, b, l + p1x * r, b - p1y * r);
    path.cubicTo(l + c3 * r, b - c4 * r, l + c4 * r, b - c3 * r, l + p1y * r, b - p1x * r);
    path.cubicTo(l, b - c2 * r, l, b - c1 * r, l, b - reach * r);
    // Top-left corner.
    path.lineTo(l, t + reach * r);
    path.cubicTo(l, t + c1 * r, l, t + c2 * r, l + p1y * r, t + p1x * r);
    path.cubicTo(l + c4 * r, t + c3 * r, l + c3 * r, t + c4 * r, l + p1x * r, t + p1y * r);
    path.cubicTo(l + c2 * r, t, l + c1 * r, t, l + reach * r, t);
    path.closeSubpath();
    return path;
}

QPainterPath capsule(const QRectF& rect) {
    return roundedRect(rect, std::min(rect.width(), rect.height()) / 2);
}

QPainterPath strokeBorder(const QRectF& rect, double radius, double width) {
    const double inset = width / 2;
    return roundedRect(rect.adjusted(inset, inset, -inset, -inset), std::max(0.0, radius - inset));
}

}  // namespace norvale::ContinuousShape
